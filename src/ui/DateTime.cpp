#include "ui/DateTime.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "base/Cp1250.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "ui/SysUtils.h"

namespace {

constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kUnixEpochDay = 25569;
// A day count far past the year 65535, the last one a date is decoded in.
constexpr int64_t kFarBeyondAnyYear = 1000000000;

// Days since 1 January 1970 of a proleptic Gregorian date (valid for every year we accept).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the previous year, which puts the leap day last and
  // keeps month offsets the same in every year.
  y -= m <= 2;
  // Division truncates towards zero, so a negative year is shifted first to get the floor: year -1
  // falls in era -1 as its year 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: March has index 0 and starts at 0, April has index 1 and starts
  // at (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1 January 1970 the sum is 4 * 146097 + 135080 =
  // 719468, so the result is 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Inverse of DaysFromCivil, working in the same March-based years; the two must keep the same
// constants.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term holds back the final day of the
  // era, 146096, which would otherwise give year 400 instead of 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February go back to the calendar year they were moved out of. Day 0 arrives here
  // as 1969 with month 1 and leaves as 1970.
  y += m <= 2;
}

// Splits a value into its day number and the milliseconds of its time of day, rounding to
// the nearest millisecond (which may carry into the next day, as the class library does).
void Split(TDateTime value, int64_t& day, int64_t& msOfDay) {
  if (!std::isfinite(value)) {
    day = 0;
    msOfDay = 0;
    return;
  }
  // A value beyond every year the date can show (a damaged stored record) is held at a day
  // that is still one, so that the millisecond count and the calendar arithmetic below stay
  // inside 64 bits; its date then shows as zeros.
  if (std::fabs(value) > static_cast<double>(kFarBeyondAnyYear)) {
    day = value > 0 ? kFarBeyondAnyYear : -kFarBeyondAnyYear;
    msOfDay = 0;
    return;
  }
  if (value >= 0) {
    const auto total = static_cast<int64_t>(std::llround(value * static_cast<double>(kMsPerDay)));
    day = total / kMsPerDay;
    msOfDay = total % kMsPerDay;
    return;
  }
  // Before the epoch the day is the truncated value and the time counts forward from it.
  const double whole = std::trunc(value);
  day = static_cast<int64_t>(whole);
  msOfDay = static_cast<int64_t>(std::llround((whole - value) * static_cast<double>(kMsPerDay)));
  if (msOfDay >= kMsPerDay) {
    msOfDay -= kMsPerDay;
    day -= 1;
  }
}

// The month must be 1 to 12, since it indexes the table directly.
int DaysInMonth(unsigned short year, unsigned short month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Indexed by month - 1. The table is built on first use, so it does not depend on the
// initialisation order of other globals.
const std::array<std::string, 12>& LongMonthNames() {
  static const std::array<std::string, 12> names = {
      "styczeń"_w, "luty"_w,     "marzec"_w,   "kwiecień"_w,    "maj"_w,      "czerwiec"_w,
      "lipiec"_w,  "sierpień"_w, "wrzesień"_w, "październik"_w, "listopad"_w, "grudzień"_w};
  return names;
}

const std::array<std::string, 12>& ShortMonthNames() {
  static const std::array<std::string, 12> names = {"sty"_w, "lut"_w, "mar"_w, "kwi"_w,
                                                    "maj"_w, "cze"_w, "lip"_w, "sie"_w,
                                                    "wrz"_w, "paź"_w, "lis"_w, "gru"_w};
  return names;
}

// Index 0 is Sunday, matching DayOfWeek(value) - 1.
const std::array<std::string, 7>& LongDayNames() {
  static const std::array<std::string, 7> names = {
      "niedziela"_w, "poniedziałek"_w, "wtorek"_w, "środa"_w, "czwartek"_w, "piątek"_w, "sobota"_w};
  return names;
}

const std::array<std::string, 7>& ShortDayNames() {
  static const std::array<std::string, 7> names = {"niedz."_w, "pon."_w, "wt."_w, "śr."_w,
                                                   "czw."_w,   "pt."_w,  "sob."_w};
  return names;
}

// The long date has no regional setting of its own; this is the Polish one.
constexpr const char* kLongDateFormat = "d mmmm yyyy";
// Nested formats (ddddd inside the short date format, say) stop here instead of recursing.
constexpr int kMaxNesting = 3;

std::string TwoDigits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

// The width is a minimum: 7 at width 3 gives 007, and a longer number is kept whole.
std::string Padded(int v, size_t width) {
  std::string s = std::to_string(v);
  while (s.size() < width) s.insert(s.begin(), '0');
  return s;
}

// Only the text is folded to lower case, so the word must be given in lower case.
bool StartsWithNoCase(const std::string& text, size_t at, const char* word) {
  for (size_t k = 0; word[k] != '\0'; ++k) {
    if (at + k >= text.size()) return false;
    if (std::tolower(static_cast<unsigned char>(text[at + k])) != word[k]) return false;
  }
  return true;
}

// Whether the format asks for a 12-hour clock: an am/pm or a/p token outside quotes.
bool HasAmPm(const std::string& format) {
  // An unclosed quote hides the rest of the format, just as AppendFormatted treats it as literal
  // text.
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p")) return true;
  }
  return false;
}

size_t RunLength(const std::string& format, size_t i) {
  const int c = std::tolower(static_cast<unsigned char>(format[i]));
  size_t n = 1;
  while (i + n < format.size() && std::tolower(static_cast<unsigned char>(format[i + n])) == c) ++n;
  return n;
}

void AppendFormatted(std::string& out, const std::string& format, TDateTime value, int depth) {
  // Depths 0 to 3 produce output. A short date format that itself contains ddddd therefore ends
  // after three nested rounds.
  if (depth > kMaxNesting) return;
  const platform::RegionalSettings& regional = platform::Regional();
  unsigned short year, month, day, hour, minute, second, msec;
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, minute, second, msec);
  // Looked up before the walk because the hour usually comes before the marker. Each nested format
  // decides for itself and does not see a marker in the outer one.
  const bool twelveHour = HasAmPm(format);
  char lastToken = 0;

  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const char token = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '\'' || c == '"') {
      const size_t close = format.find(c, i + 1);
      // Without a closing quote the literal runs to the end of the format. Only the same kind of
      // quote closes it, so one kind can enclose the other.
      const size_t end = close == std::string::npos ? format.size() : close;
      out.append(format, i + 1, end - i - 1);
      i = end == format.size() ? end : end + 1;
      continue;
    }
    if (token >= 'a' && token <= 'z') {
      // An "m" right after an hour means minutes, so "hh:mm" works as it does elsewhere.
      const char effective = token == 'm' && lastToken == 'h' ? 'n' : token;
      // Only unquoted letters change this, so separators and quoted text may stand between the
      // hour and its minutes. After minutes it holds n, and a further m means the month again.
      lastToken = effective;
      const size_t run = RunLength(format, i);
      switch (effective) {
        case 'y':
          if (run >= 3) {
            out += Padded(year, 4);
            i += run;
          } else {
            out += TwoDigits(year % 100);
            i += run;
          }
          continue;
        case 'm':
          if (run == 1)
            out += std::to_string(month);
          else if (run == 2)
            out += TwoDigits(month);
          else if (run == 3)
            out += ShortMonthNames()[month - 1];
          else
            out += LongMonthNames()[month - 1];
          // At most four letters are used up; a fifth m starts a new token and prints the month
          // number after the name.
          i += run > 4 ? 4 : run;
          continue;
        case 'd': {
          const size_t used = run > 6 ? 6 : run;
          const int weekday = DayOfWeek(value) - 1;
          if (used == 1)
            out += std::to_string(day);
          else if (used == 2)
            out += TwoDigits(day);
          else if (used == 3)
            out += ShortDayNames()[weekday];
          else if (used == 4)
            out += LongDayNames()[weekday];
          else if (used == 5)
            AppendFormatted(out, regional.shortDateFormat, value, depth + 1);
          else
            AppendFormatted(out, kLongDateFormat, value, depth + 1);
          i += used;
          continue;
        }
        case 'h': {
          int shown = hour;
          // Hours 0 and 12 both show as 12, and 13 shows as 1.
          if (twelveHour) {
            shown = hour % 12;
            if (shown == 0) shown = 12;
          }
          out += run >= 2 ? TwoDigits(shown) : std::to_string(shown);
          i += run >= 2 ? 2 : 1;
          continue;
        }
        case 'n':
          out += run >= 2 ? TwoDigits(minute) : std::to_string(minute);
          i += run >= 2 ? 2 : 1;
          continue;
        case 's':
          out += run >= 2 ? TwoDigits(second) : std::to_string(second);
          i += run >= 2 ? 2 : 1;
          continue;
        case 'z':
          out += run >= 3 ? Padded(msec, 3) : std::to_string(msec);
          i += run >= 3 ? 3 : 1;
          continue;
        case 't':
          AppendFormatted(out, run >= 2 ? regional.longTimeFormat : regional.shortTimeFormat, value,
                          depth + 1);
          i += run >= 2 ? 2 : 1;
          continue;
        case 'c': {
          AppendFormatted(out, regional.shortDateFormat, value, depth + 1);
          int64_t dayNumber, msOfDay;
          Split(value, dayNumber, msOfDay);
          // The time is left out at midnight, judged after rounding to milliseconds.
          if (msOfDay != 0) {
            out += ' ';
            AppendFormatted(out, regional.longTimeFormat, value, depth + 1);
          }
          i += 1;
          continue;
        }
        case 'a':
          // The longer marker and the shorter one are both matched whole, whatever their case, and
          // printed in lower case. Any other a falls through and is copied as a plain letter.
          if (StartsWithNoCase(format, i, "am/pm")) {
            out += hour < 12 ? "am" : "pm";
            i += 5;
            continue;
          }
          if (StartsWithNoCase(format, i, "a/p")) {
            out += hour < 12 ? 'a' : 'p';
            i += 3;
            continue;
          }
          break;
        default:
          break;
      }
      out += c;
      ++i;
      continue;
    }
    // Slash and colon stand for the regional separators; quoting them in the format keeps them
    // literal.
    if (c == '/')
      out += regional.dateSeparator;
    else if (c == ':')
      out += regional.timeSeparator;
    else
      out += c;
    ++i;
  }
}

// Reads 1..4 decimal digits at text[i].
bool ReadNumber(const std::string& text, size_t& i, int& value) {
  const size_t start = i;
  value = 0;
  // Four digits at most keep the value within 9999, so it cannot overflow or be cut by the later
  // cast to unsigned short. A fifth digit stays unread for the caller to reject.
  while (i < text.size() && i - start < 4 && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return i > start;
}

}  // namespace

TDateTime Now() { return platform::CurrentBackend().Now(); }

TDateTime Date() {
  int64_t day, ms;
  Split(Now(), day, ms);
  return static_cast<double>(day);
}

// The result is at least 0 and below 1. Date and Time each read the clock, so a pair taken across
// midnight can belong to different days.
TDateTime Time() {
  int64_t day, ms;
  Split(Now(), day, ms);
  return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

// Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool IsLeapYear(unsigned short year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day,
                   TDateTime& value) {
  // The month is checked before DaysInMonth uses it as an index. On failure the value is left
  // untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  // Moves the count from 1970 to the 1899 epoch: 1 January 2000 is 10957 + 25569 = 36526.
  value = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

bool TryEncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec,
                   TDateTime& value) {
  // Hour 24 and second 60 are refused, which keeps the result below one full day.
  if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
  const int64_t ms = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
  value = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
  return true;
}

TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day) {
  TDateTime value = 0;
  if (!TryEncodeDate(year, month, day, value))
    throw EConvertError("Invalid argument to date encode");
  return value;
}

TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec,
                     unsigned short msec) {
  TDateTime value = 0;
  if (!TryEncodeTime(hour, min, sec, msec, value))
    throw EConvertError("Invalid argument to time encode");
  return value;
}

void DecodeDate(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day) {
  int64_t dayNumber, ms;
  Split(value, dayNumber, ms);
  int64_t y;
  unsigned m, d;
  CivilFromDays(dayNumber - kUnixEpochDay, y, m, d);
  // Checked before narrowing, as a year outside unsigned short would wrap into a plausible one.
  // All three fields become 0 instead.
  if (y < 0 || y > 65535) {
    year = month = day = 0;
    return;
  }
  year = static_cast<unsigned short>(y);
  month = static_cast<unsigned short>(m);
  day = static_cast<unsigned short>(d);
}

// Rounds exactly as DecodeDate does, so the two can be combined. For 13:45:30.250 the count is
// 49530250 ms: 825 whole minutes give 13 hours and 45 minutes.
void DecodeTime(TDateTime value, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec) {
  int64_t dayNumber, ms;
  Split(value, dayNumber, ms);
  hour = static_cast<unsigned short>(ms / 3600000);
  min = static_cast<unsigned short>(ms / 60000 % 60);
  sec = static_cast<unsigned short>(ms / 1000 % 60);
  msec = static_cast<unsigned short>(ms % 1000);
}

// Runs from 1 for Sunday to 7 for Saturday. The second modulo keeps days before the epoch in
// range: day -8 gives -2, then 5, and so 6, a Friday.
int DayOfWeek(TDateTime value) {
  int64_t dayNumber, ms;
  Split(value, dayNumber, ms);
  // Day 0 (30 December 1899) was a Saturday.
  const int64_t r = ((dayNumber + 6) % 7 + 7) % 7;
  return static_cast<int>(r) + 1;
}

std::string FormatDateTime(const std::string& format, TDateTime value) {
  std::string out;
  AppendFormatted(out, format, value, 0);
  return out;
}

std::string DateToStr(TDateTime value) {
  return FormatDateTime(platform::Regional().shortDateFormat, value);
}

std::string TimeToStr(TDateTime value) {
  return FormatDateTime(platform::Regional().longTimeFormat, value);
}

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

// Accepts hours and minutes with optional seconds, and spaces only at the two ends. The value is
// written only on success.
bool TryStrToTime(const std::string& text, TDateTime& value) {
  const char separator = platform::Regional().timeSeparator;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::array<int, 3> parts = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    // A separator promises another number, so text ending in one, such as 8:30: with a colon
    // separator, fails here.
    if (!ReadNumber(text, i, parts[count])) return false;
    ++count;
    if (count < 3 && i < text.size() && text[i] == separator) {
      ++i;
      continue;
    }
    break;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  // Leftover text or a lone number is refused; with only two numbers the seconds stay 0.
  if (i != text.size() || count < 2) return false;
  return TryEncodeTime(static_cast<unsigned short>(parts[0]), static_cast<unsigned short>(parts[1]),
                       static_cast<unsigned short>(parts[2]), 0, value);
}

TDateTime StrToTime(const std::string& text) {
  TDateTime value = 0;
  if (!TryStrToTime(text, value)) throw EConvertError("'" + text + "' is not a valid time");
  return value;
}

// The seconds must already be in local time, as no zone shift is applied: 43200 gives 25569.5,
// noon on 1 January 1970.
TDateTime UnixSecondsToDateTime(double localSeconds) {
  return localSeconds / 86400.0 + static_cast<double>(kUnixEpochDay);
}
