#include "export/CsvExport.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/Regional.h"
#include "store/PrivateFiles.h"
#include "ui/DateTime.h"
#include "views/ReadableRecord.h"

namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

constexpr const char* kHeader[] = {
    "Data i godzina",
    "Pacjent",
    "Wizyta",
    "Poziom początkowy",
    "Poziom końcowy",
    "Odpowiedzi poprawne",
    "Odpowiedzi błędne",
    "Liczba zadań",
    "Przekroczenia czasu odpowiedzi",
    "Liczba przerw",
    "Liczba powtórzeń prezentacji dźwiękowej",
    "Liczba poprawek",
    "Wynik",
    "Odsetek poprawnych odpowiedzi [%]",
    "Czas pracy [s]",
    "Czas przerw [s]",
    "Najkrótszy czas reakcji [s]",
    "Najdłuższy czas reakcji [s]",
    "Średni czas reakcji [s]",
    "Przerwany przez użytkownika",
    "Moduł",
    "Ustawienia",
    "Skrypt",
    "Zapisano",
    "Minimalna liczba zadań osiągnięta",
    "Kategoria zadań",
    "Zestaw zadań",
    "Plik archiwum",
    "Skrót materiału (SHA-256)",
};

// In double quotes, inner ones doubled, after `out`. The text goes in by the stretches between
// its quotes: a settings text of a kilobyte is one copy.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.data(), quote + 1);
    out += '"';
    text.remove_prefix(quote + 1);
  }
  out.append(text.data(), text.size());
  out += '"';
}

// CsvField, CsvTextField and DecimalComma after `out`.
void AppendField(std::string& out, const std::string& text) {
  // One pass over the text (find_first_of looks every character up in the set apart).
  const bool plain = std::none_of(text.begin(), text.end(), [](char ch) {
    return ch == ';' || ch == '"' || ch == '\r' || ch == '\n';
  });
  if (plain)
    out += text;
  else
    AppendQuoted(out, text);
}

void AppendTextField(std::string& out, const std::string& text) {
  // A spreadsheet takes a cell that begins with one of these for a formula (a tab or a carriage
  // return first hides one behind them); an apostrophe in front makes it text. A text that
  // begins with an apostrophe gets one more, so that the first always means just that.
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text[0]) != std::string_view::npos)
    AppendQuoted(out, "'" + text);
  else
    AppendField(out, text);
}

void AppendDecimalComma(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) return;
  // Halves round away from zero, as a spreadsheet rounds them (3.625 is 3,63).
  static constexpr double kScales[] = {1.0, 10.0, 100.0, 1000.0};
  const double scale = decimals >= 0 && decimals < static_cast<int>(std::size(kScales))
                           ? kScales[decimals]
                           : std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  char buffer[64];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals)
          .ptr;
  const char* begin = buffer;
  // No minus before a zero.
  if (std::all_of(begin, end, [](char ch) { return ch == '-' || ch == '0' || ch == '.'; }) &&
      *begin == '-')
    ++begin;
  for (const char* ch = begin; ch != end; ++ch) out += *ch == '.' ? ',' : *ch;
}

void AppendSeconds(std::string& out, double days) { AppendDecimalComma(out, days * 86400.0, 1); }

// FormatDateTime("yyyy-mm-dd hh:nn:ss", stamp) without reading the format anew for every cell:
// the same decoded parts, zero-padded as it pads them, with the regional time separator.
void AppendStamp(std::string& out, double stamp) {
  unsigned short year, month, day, hour, minute, second, msec;
  DecodeDate(stamp, year, month, day);
  DecodeTime(stamp, hour, minute, second, msec);
  const char colon = platform::Regional().timeSeparator;
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u%c%02u%c%02u", year,
                                   month, day, hour, colon, minute, colon, second);
  out.append(text, static_cast<size_t>(std::max(length, 0)));
}

void AppendNumber(std::string& out, int64_t value) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::string DecimalComma(double value, int decimals) {
  std::string text;
  AppendDecimalComma(text, value, decimals);
  return text;
}

std::string CsvField(const std::string& text) {
  std::string field;
  AppendField(field, text);
  return field;
}

std::string CsvTextField(const std::string& text) {
  std::string field;
  AppendTextField(field, text);
  return field;
}

std::vector<std::string> TrainingCsvHeader() {
  std::vector<std::string> header;
  for (const char* caption : kHeader) header.push_back(CsvField(caption));
  return header;
}

void TrainingCsvCells(const StoredTraining& t, std::vector<std::string>& cells) {
  // The cells come encoded: numbers and dates as they are, texts neutralised. The strings are
  // written over, so that a file of a hundred thousand rows allocates for the first one only.
  cells.resize(std::size(kHeader));
  for (std::string& cell : cells) cell.clear();
  auto cell = cells.begin();
  AppendStamp(*cell++, t.startStamp);
  for (const int32_t value : {t.patient, t.visit, t.levelStart, t.levelStop, t.correct, t.incorrect,
                              t.total, t.timeExceeded, t.pauses, t.soundRepeats, t.retries})
    AppendNumber(*cell++, value);
  AppendDecimalComma(*cell++, t.score, 1);
  if (const int answered = t.correct + t.incorrect; answered > 0)  // as TrainingPercent
    AppendDecimalComma(*cell, 100.0 * t.correct / answered, 1);
  ++cell;
  AppendSeconds(*cell++, t.workTime);
  AppendSeconds(*cell++, t.pauseTime);
  for (const float value : {t.reactionMin, t.reactionMax, t.reactionAvg})
    AppendDecimalComma(*cell++, value, 2);
  *cell++ = t.userBreak ? "tak" : "nie";
  for (const std::string* text : {&t.moduleName, &t.propsText, &t.scriptText})
    AppendTextField(*cell++, *text);
  AppendStamp(*cell++, t.storedAt);
  // The record's percent field is 99 exactly when the minimum was reached.
  *cell++ = t.percent > 0.0 ? "tak" : "nie";
  if (!t.category.empty()) AppendTextField(*cell, TrainingCategoryText(t));
  ++cell;
  if (!t.setKind.empty()) AppendTextField(*cell, TrainingSetText(t));
  ++cell;
  AppendTextField(*cell++, t.setFile);
  AppendTextField(*cell++, t.setDigest);
}

std::string TrainingsCsv(const std::vector<StoredTraining>& trainings) {
  std::string csv = kBom;
  csv.reserve(trainings.size() * 640 + 512);
  csv += CsvLine(TrainingCsvHeader());
  std::vector<std::string> cells;
  for (const StoredTraining& t : trainings) {
    TrainingCsvCells(t, cells);
    csv += CsvLine(cells);
  }
  return csv;
}

bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error) {
  std::string temporary;
  std::string cause;
  const int fd = private_files::CreateTemporaryBeside(path, temporary, cause);
  if (fd < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  if (!private_files::WriteAll(fd, content, cause)) {
    error = "cannot write " + path + ": " + cause;
    close(fd);
    unlink(temporary.c_str());
    return false;
  }
  return private_files::MoveIntoPlace(fd, temporary, path, error);
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ';';
    line += cells[i];
  }
  return line + "\r\n";
}

bool CsvFile::Open(const std::string& path, std::string& error) {
  return file_.Open(path, error) && file_.Append(kBom);
}

bool CsvFile::Row(const std::vector<std::string>& cells) {
  // As CsvLine lays it out, in a line that keeps its storage from row to row.
  line_.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line_ += ';';
    line_ += cells[i];
  }
  line_ += "\r\n";
  return file_.Append(line_);
}

bool CsvFile::Commit(std::string& error) { return file_.Commit(error); }
