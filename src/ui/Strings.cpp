/*
 * Stores the texts in a vector and reports changes through one optional callback. Members that
 * take an index check it first and throw before anything is altered, and OnChange runs last, so
 * its handler sees the finished list.
 */
#include "ui/Strings.h"

#include "base/Cp1250.h"
#include "ui/SysUtils.h"

void TStrings::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

void TStrings::Changed() {
  if (OnChange) OnChange();
}

const std::string& TStrings::Strings(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

void TStrings::SetStrings(int index, const std::string& text) {
  CheckIndex(index, Count());
  // An equal text is not a change, so OnChange stays silent.
  if (items_[static_cast<size_t>(index)] == text) return;
  items_[static_cast<size_t>(index)] = text;
  Changed();
}

int TStrings::Add(const std::string& text) {
  items_.push_back(text);
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, const std::string& text) {
  // One more than Count() is passed as the limit, so index == Count() is valid and appends.
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, text);
  Changed();
}

void TStrings::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(const std::string& text) const {
  // The wanted text is lowered once, outside the loop; the items are lowered as they are compared.
  const std::string wanted = LowerCase(text);
  for (size_t i = 0; i < items_.size(); ++i)
    if (LowerCase(items_[i]) == wanted) return static_cast<int>(i);
  return -1;
}

void TStrings::Assign(const TStrings& other) {
  if (&other == this) return;
  items_ = other.items_;
  Changed();
}

std::string TStrings::Text() const {
  std::string out;
  for (const std::string& item : items_) out += item + "\r\n";
  return out;
}

void TStrings::SetText(const std::string& text) {
  items_.clear();
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      items_.push_back(line);
      line.clear();
      // Skips the second half of a "\r\n" pair, which would otherwise add an empty item.
      // "a\r\n\r\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) items_.push_back(line);
  Changed();
}
