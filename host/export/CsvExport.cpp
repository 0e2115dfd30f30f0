#include "export/CsvExport.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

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

std::string Seconds(double days) { return DecimalComma(days * 86400.0, 1); }

// In double quotes, inner ones doubled.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

}  // namespace

std::string DecimalComma(double value, int decimals) {
  if (!std::isfinite(value)) return "";
  // Halves round away from zero, as a spreadsheet rounds them (3.625 is 3,63).
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(value * scale) / scale;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  std::string text(buffer, result.ptr);
  if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, text[0] == '-' ? 1 : 0);
  for (char& ch : text)
    if (ch == '.') ch = ',';
  return text;
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  return Quoted(text);
}

std::string CsvTextField(const std::string& text) {
  // A spreadsheet takes a cell that begins with one of these for a formula (a tab or a carriage
  // return first hides one behind them); an apostrophe in front makes it text. A text that
  // begins with an apostrophe gets one more, so that the first always means just that.
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text[0]) != std::string_view::npos)
    return Quoted("'" + text);
  return CsvField(text);
}

std::string TrainingsCsv(const std::vector<StoredTraining>& trainings) {
  std::string csv = kBom;
  csv.reserve(trainings.size() * 640 + 512);
  // The cells come encoded: numbers and dates as they are, texts neutralised.
  auto line = [&csv](const std::vector<std::string>& cells) { csv += CsvLine(cells); };
  std::vector<std::string> header;
  for (const char* caption : kHeader) header.push_back(CsvField(caption));
  line(header);
  std::vector<std::string> fields;
  for (const StoredTraining& t : trainings) {
    const std::optional<double> percent = TrainingPercent(t);
    fields = {FormatDateTime("yyyy-mm-dd hh:nn:ss", t.startStamp), std::to_string(t.patient),
              std::to_string(t.visit), std::to_string(t.levelStart), std::to_string(t.levelStop),
              std::to_string(t.correct), std::to_string(t.incorrect), std::to_string(t.total),
              std::to_string(t.timeExceeded), std::to_string(t.pauses),
              std::to_string(t.soundRepeats), std::to_string(t.retries), DecimalComma(t.score, 1),
              percent ? DecimalComma(*percent, 1) : std::string(), Seconds(t.workTime),
              Seconds(t.pauseTime), DecimalComma(t.reactionMin, 2), DecimalComma(t.reactionMax, 2),
              DecimalComma(t.reactionAvg, 2), t.userBreak ? "tak" : "nie",
              CsvTextField(t.moduleName), CsvTextField(t.propsText), CsvTextField(t.scriptText),
              FormatDateTime("yyyy-mm-dd hh:nn:ss", t.storedAt),
              // The record's percent field is 99 exactly when the minimum was reached.
              t.percent > 0.0 ? "tak" : "nie",
              CsvTextField(t.category.empty() ? std::string() : TrainingCategoryText(t)),
              CsvTextField(t.setKind.empty() ? std::string() : TrainingSetText(t)),
              CsvTextField(t.setFile), CsvTextField(t.setDigest)};
    line(fields);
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

namespace {

// What is written to the disk at once.
constexpr size_t kCsvBuffer = 1 << 16;

}  // namespace

CsvFile::~CsvFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(temporary_.c_str());
}

bool CsvFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  std::string cause;
  fd_ = private_files::CreateTemporaryBeside(path, temporary_, cause);
  if (fd_ < 0) {
    error = "cannot write " + path + ": " + cause;
    return false;
  }
  buffer_ = kBom;
  return true;
}

bool CsvFile::Row(const std::vector<std::string>& cells) {
  if (fd_ < 0 || !cause_.empty()) return false;
  buffer_ += CsvLine(cells);
  return buffer_.size() < kCsvBuffer || Flush();
}

bool CsvFile::Flush() {
  if (!private_files::WriteAll(fd_, buffer_, cause_)) return false;
  buffer_.clear();
  return true;
}

bool CsvFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + path_;
    return false;
  }
  if (!cause_.empty() || !Flush()) {
    error = "cannot write " + path_ + ": " + cause_;
    return false;  // the destructor removes the temporary file
  }
  const int fd = fd_;
  fd_ = -1;
  return private_files::MoveIntoPlace(fd, temporary_, path_, error);
}
