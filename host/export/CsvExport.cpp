#include "export/CsvExport.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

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
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

std::string TrainingsCsv(const std::vector<StoredTraining>& trainings) {
  std::string csv = kBom;
  csv.reserve(trainings.size() * 640 + 512);
  auto line = [&csv](const auto& fields) {
    bool first = true;
    for (const auto& field : fields) {
      if (!first) csv += ';';
      first = false;
      csv += CsvField(field);
    }
    csv += "\r\n";
  };
  line(kHeader);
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
              DecimalComma(t.reactionAvg, 2), t.userBreak ? "tak" : "nie", t.moduleName,
              t.propsText, t.scriptText, FormatDateTime("yyyy-mm-dd hh:nn:ss", t.storedAt),
              // The record's percent field is 99 exactly when the minimum was reached.
              t.percent > 0.0 ? "tak" : "nie",
              t.category.empty() ? std::string() : TrainingCategoryText(t),
              t.setKind.empty() ? std::string() : TrainingSetText(t), t.setFile, t.setDigest};
    line(fields);
  }
  return csv;
}

std::string TemporaryBeside(const std::string& path) {
  return path + ".tmp-" + std::to_string(::getpid());
}

bool MoveIntoPlace(const std::string& temporary, const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (!ec) return true;
  error = "cannot write " + path + ": " + ec.message();
  std::filesystem::remove(temporary, ec);
  return false;
}

bool WriteWholeFile(const std::string& path, const std::string& content, std::string& error) {
  const std::string temporary = TemporaryBeside(path);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + path;
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  return MoveIntoPlace(temporary, path, error);
}
