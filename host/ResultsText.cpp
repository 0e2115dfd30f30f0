/*
 * Turns one training record into a JSON object or into labelled Polish lines. Both forms build a
 * single string through a small local lambda, which adds the separators and takes a value already
 * turned into text. The encodings run in opposite directions: for JSON the record's Windows-1250
 * strings become UTF-8 and are then escaped, while for the readable form the UTF-8 labels become
 * Windows-1250 and the record's strings go in unchanged.
 */
#include "ResultsText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Cp1250.h"
#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

// The shortest text that reads back as the same value; JSON has no NaN or infinity.
template <class T>
std::string Number(T value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A duration is a fraction of a day. Rounding to whole milliseconds drops the noise of binary
// fractions: 0.001 day is 86400 ms, written as 86.4.
std::string Seconds(TDateTime duration) {
  return Number(std::round(static_cast<double>(duration) * 86400.0 * 1000.0) / 1000.0);
}

// Building a std::string from a null pointer is undefined, so a null c_str() becomes empty text.
std::string AnsiText(const AnsiString& s) { return s.c_str() != nullptr ? s.c_str() : ""; }

}  // namespace

std::string JsonQuote(const std::string& utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    // Where char is signed, the bytes of a Polish letter in UTF-8 are negative and would pass the
    // test for control characters below; as unsigned they are copied through.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string ResultsToJson(const TRN_RESULTS& r) {
  std::string j = "{";
  // The value goes in as it is, so it must already be valid JSON: text has to pass through
  // JsonQuote first. The comma test relies on j holding just the opening brace before the first
  // field.
  auto field = [&j](const char* name, const std::string& value) {
    if (j.size() > 1) j += ",";
    j += JsonQuote(name) + ":" + value;
  };
  field("startStamp", Number(static_cast<double>(r.startStamp)));
  field("startStampText", JsonQuote(FormatDateTime("yyyy-mm-dd hh:nn:ss", r.startStamp)));
  field("workTime", Number(static_cast<double>(r.workTime)));
  field("workTimeSeconds", Seconds(r.workTime));
  field("pauseTime", Number(static_cast<double>(r.pauseTime)));
  field("pauseTimeSeconds", Seconds(r.pauseTime));
  field("hostParam1", Number(r.hostParam1));
  field("hostParam2", Number(r.hostParam2));
  field("levelStart", Number(r.levelStart));
  field("levelStop", Number(r.levelStop));
  field("correct", Number(r.correct));
  field("incorrect", Number(r.incorrect));
  field("total", Number(r.total));
  field("timeExceeded", Number(r.timeExceeded));
  field("pauses", Number(r.pauses));
  field("soundRepeats", Number(r.soundRepeats));
  field("retries", Number(r.retries));
  field("score", Number(r.score));
  field("reactionMin", Number(r.reactionMin));
  field("reactionMax", Number(r.reactionMax));
  field("reactionAvg", Number(r.reactionAvg));
  field("scriptText", JsonQuote(Cp1250ToUtf8(AnsiText(r.scriptText))));
  field("propsText", JsonQuote(Cp1250ToUtf8(AnsiText(r.propsText))));
  field("percent", Number(r.percent));
  field("userBreak", Number(static_cast<int>(r.userBreak)));
  return j + "}";
}

std::string ResultsToText(const TRN_RESULTS& r) {
  std::string t;
  // Only the label is converted here; a value with Polish letters must arrive in Windows-1250
  // already, as the yes/no answer below does.
  auto line = [&t](const char* utf8Label, const std::string& value) {
    t += Utf8ToCp1250(utf8Label) + ": " + value + "\n";
  };
  auto seconds = [](float value) { return FormatFloat("0.0", value) + " s"; };
  line("Początek treningu", FormatDateTime("yyyy-mm-dd hh:nn:ss", r.startStamp));
  line("Pacjent", IntToStr(r.hostParam1));
  line("Wizyta", IntToStr(r.hostParam2));
  line("Czas pracy", TimeToStr(r.workTime));
  line("Czas przerw", TimeToStr(r.pauseTime));
  line("Poziom początkowy", IntToStr(r.levelStart));
  line("Poziom końcowy", IntToStr(r.levelStop));
  line("Odpowiedzi poprawne", IntToStr(r.correct));
  line("Odpowiedzi błędne", IntToStr(r.incorrect));
  line("Liczba zadań", IntToStr(r.total));
  line("Przekroczenia czasu odpowiedzi", IntToStr(r.timeExceeded));
  line("Liczba przerw", IntToStr(r.pauses));
  line("Liczba powtórzeń prezentacji dźwiękowej", IntToStr(r.soundRepeats));
  line("Liczba poprawek", IntToStr(r.retries));
  line("Wynik", FormatFloat("0.0", r.score));
  line("Najkrótszy czas reakcji", seconds(r.reactionMin));
  line("Najdłuższy czas reakcji", seconds(r.reactionMax));
  line("Średni czas reakcji", seconds(r.reactionAvg));
  line("Procent", FloatToStr(r.percent));
  line("Przerwany przez użytkownika", Utf8ToCp1250(r.userBreak != 0 ? "tak" : "nie"));
  line("Skrypt", AnsiText(r.scriptText));
  line("Ustawienia", AnsiText(r.propsText));
  return t;
}
