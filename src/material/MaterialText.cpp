#include "material/MaterialText.h"

#include <algorithm>
#include <vector>

#include "material/TaskIdentity.h"
#include "ui/SysUtils.h"

namespace {

bool IsWordSeparator(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Removes every "<ca>" in one pass from left to right; a marker that only appears once another
// one was removed stays, as it would with a plain replace-all.
std::string RemoveMarkers(const std::string& text) {
  static constexpr std::string_view kMarker = "<ca>";
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(kMarker); at != std::string::npos; at = text.find(kMarker, from)) {
    out.append(text, from, at - from);
    from = at + kMarker.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && IsWordSeparator(static_cast<unsigned char>(line[pos]))) ++pos;
    size_t end = pos;
    while (end < line.size() && !IsWordSeparator(static_cast<unsigned char>(line[end]))) ++end;
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// The kinds a line of the kinds entry gives `task`, when the line is that task's: its level
// and identity, four known letters, and C exactly where the text marked the correct option.
bool KindsForTask(std::string_view line, int32_t level, const CZestaw& task,
                  std::array<OptionKind, 4>& kinds) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.size() != 3 || fields[0] != std::to_string(level + 1) || fields[1] != task.identity ||
      fields[2].size() != kinds.size()) {
    return false;
  }
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (!OptionKindFromLetter(fields[2][i], kinds[i])) return false;
    const bool marked = static_cast<int32_t>(i) == task.correctIndex;
    if ((kinds[i] == OptionKind::Correct) != marked) return false;
  }
  return true;
}

}  // namespace

bool ReadMaterialLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (buffer == nullptr) {
    in.setstate(std::ios::eofbit);
    return false;
  }
  bool readAny = false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return readAny;
    }
    readAny = true;
    if (c == '\n') return true;
    if (line.size() < kMaterialLineBytes) line.push_back(static_cast<char>(c));
  }
}

MaterialWords SplitMaterialWords(std::string_view line) {
  MaterialWords slots;
  slots.fill(";");
  const size_t nul = line.find('\0');
  if (nul != std::string_view::npos) line = line.substr(0, nul);
  size_t filled = 0;
  size_t pos = 0;
  while (filled < kMaterialWordSlots) {
    while (pos < line.size() && IsWordSeparator(static_cast<unsigned char>(line[pos]))) ++pos;
    if (pos >= line.size()) break;
    size_t end = pos;
    while (end < line.size() && end - pos < kMaterialWordBytes &&
           !IsWordSeparator(static_cast<unsigned char>(line[end]))) {
      ++end;
    }
    slots[filled++] = std::string(line.substr(pos, end - pos));
    pos = end;
  }
  return slots;
}

MaterialLineKind ParseMaterialLine(std::string_view line, CZestaw& task) {
  MaterialWords slots = SplitMaterialWords(line);
  if (slots[0] == "POZIOM") return MaterialLineKind::Level;
  const std::string first = Trim(slots[0]);
  if (first.size() < 2) return MaterialLineKind::Ignored;

  // A task number such as "12." or "12," is a label, not a word of the expression.
  if (first.back() == '.' || first.back() == ',') {
    std::rotate(slots.begin(), slots.begin() + 1, slots.end());
    slots.back().clear();
  }

  task = CZestaw{};
  task.optionCount = 4;
  task.fieldCount = 4;

  // The dash word separates the expression from the options. Without one the options begin
  // with the second word and the expression stays empty.
  size_t dash = 0;
  for (size_t k = 0; k < kMaterialWordSlots && !slots[k].empty(); ++k) {
    if (slots[k][0] == '-') {
      dash = k;
      break;
    }
  }

  std::string expression;
  for (size_t k = 0; k < dash; ++k) {
    expression += slots[k];
    expression += ' ';
  }
  task.expression = Trim(expression);

  for (int32_t i = 0; i < 4; ++i) {
    std::string text;
    for (size_t k = dash + 1; k < kMaterialWordSlots; ++k) {
      text += slots[k];
      text += ' ';
      if (text.find(';') != std::string::npos) {
        dash = k;
        break;
      }
    }
    const size_t semicolon = text.find(';');
    if (semicolon == std::string::npos) {
      text.clear();
    } else {
      text.resize(semicolon);
    }
    if (text.find("<ca>") != std::string::npos) {
      text = RemoveMarkers(text);
      task.correctIndex = i;
      task.correctText = Trim(text);
    }
    task.options[static_cast<size_t>(i)] = Trim(text);
  }
  task.identity = TaskIdentity(task.expression);
  if (task.correctIndex >= 0)
    task.kinds[static_cast<size_t>(task.correctIndex)] = OptionKind::Correct;
  return MaterialLineKind::Task;
}

void ApplyOptionKinds(std::istream& kindsText, CVektorPoziomow& bank) {
  int32_t level = 0;
  int32_t index = 0;
  std::string line;
  while (ReadMaterialLine(kindsText, line)) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.empty() || fields[0].front() == '#') continue;
    // The line stands for the next task of the bank, whatever it says.
    while (level < bank.LevelCount() && index >= bank.TaskCount(level)) {
      ++level;
      index = 0;
    }
    if (level >= bank.LevelCount()) return;
    const CZestaw task = bank.GetTask(level, index);
    std::array<OptionKind, 4> kinds = {};
    if (KindsForTask(line, level, task, kinds)) bank.SetOptionKinds(level, index, kinds);
    ++index;
  }
}
