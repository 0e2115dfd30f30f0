// libFuzzer target: trainings made of any bytes (their texts, numbers and dates) written as the
// CSV export and read back by a reader of RFC 4180 of its own: every record has every field,
// each text comes back as it was (behind the one apostrophe a cell a spreadsheet would
// evaluate gets), and no cell of a text begins with what a spreadsheet takes for a formula.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/CsvExport.h"

namespace {

// Takes the bytes apart: a length byte before each text, eight bytes for each number.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  std::string Text() {
    const size_t length = at_ < size_ ? data_[at_++] : 0;
    const size_t take = std::min(length, size_ - at_);
    std::string text(reinterpret_cast<const char*>(data_ + at_), take);
    at_ += take;
    return text;
  }
  double Real() {
    double value = 0.0;
    if (size_ - at_ >= sizeof value) {
      std::memcpy(&value, data_ + at_, sizeof value);
      at_ += sizeof value;
    }
    return value;
  }
  bool Done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  auto end = [&] {
    // An apostrophe in front of a quoted cell only says "text".
    if (wasQuoted && !field.empty() && field[0] == '\'') field.erase(0, 1);
    records.back().push_back(field);
    field.clear();
    wasQuoted = false;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
      wasQuoted = true;
    } else if (c == ';') {
      end();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      end();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (quoted) std::abort();  // a quote left open
  if (records.back().empty()) records.pop_back();
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes bytes(data, size);
  std::vector<StoredTraining> trainings;
  while (!bytes.Done() && trainings.size() < 8) {
    StoredTraining t;
    t.moduleName = bytes.Text();
    t.propsText = bytes.Text();
    t.scriptText = bytes.Text();
    t.startStamp = bytes.Real();
    t.storedAt = bytes.Real();
    t.workTime = bytes.Real();
    t.score = static_cast<float>(bytes.Real());
    t.percent = bytes.Real();
    t.setFile = bytes.Text();
    t.setDigest = bytes.Text();
    t.setKind = t.setFile.empty() ? "" : kSetOther;
    trainings.push_back(std::move(t));
  }
  const std::string csv = TrainingsCsv(trainings);
  if (csv.rfind("\xEF\xBB\xBF", 0) != 0) std::abort();
  const auto records = ReadCsv(csv.substr(3));
  if (records.size() != trainings.size() + 1) std::abort();
  for (size_t r = 0; r < records.size(); ++r)
    if (records[r].size() != 29) std::abort();
  for (size_t i = 0; i < trainings.size(); ++i) {
    const std::vector<std::string>& row = records[i + 1];
    if (row[20] != trainings[i].moduleName || row[21] != trainings[i].propsText ||
        row[22] != trainings[i].scriptText || row[27] != trainings[i].setFile ||
        row[28] != trainings[i].setDigest)
      std::abort();
  }
  // No cell of a text column, as a spreadsheet reads it, begins with a formula's sign.
  for (size_t i = 0; i < trainings.size(); ++i) {
    for (const std::string* text :
         {&trainings[i].moduleName, &trainings[i].propsText, &trainings[i].scriptText,
          &trainings[i].setFile, &trainings[i].setDigest}) {
      const std::string cell = CsvTextField(*text);
      const size_t first = cell.size() > 1 && cell[0] == '"' ? 1 : 0;
      if (first < cell.size() &&
          std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos)
        std::abort();
    }
  }
  return 0;
}
