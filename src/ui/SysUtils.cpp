#include "ui/SysUtils.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/Regional.h"

namespace {

// The fifteen significant digits the class library works with for a double, and the decimal
// exponent of the first one: value = 0.d1d2... * 10^(pointPos).
struct Decimal {
  std::string digits;  // no leading zeros; empty for zero
  int pointPos = 0;    // digits before the decimal point
  bool negative = false;
};

constexpr int kSignificantDigits = 15;

// Lets snprintf do the rounding to fifteen digits, then takes its text apart. 1234.5 prints as
// 1.23450000000000e+03, which gives digits "12345" and pointPos 4.
Decimal ToDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
  // buffer is "d.dddddddddddddde[+-]xx".
  std::string text(buffer);
  const size_t e = text.find('e');
  // Index 1 holds the decimal point, so it is stepped over whatever character the locale puts
  // there.
  std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
  const int exponent = std::atoi(text.c_str() + e + 1);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    // signbit is also set for -0.0; clearing it keeps a zero from being written with a minus.
    d.negative = false;
    return d;
  }
  d.digits = digits;
  d.pointPos = exponent + 1;
  return d;
}

// Rounds half away from zero to `decimals` digits after the point, in decimal, so 2.675
// becomes 2.68 as written rather than as stored in binary.
void RoundTo(Decimal& d, int decimals) {
  // The number of leading digits that survive. For 2.675 and two decimals it is 1 + 2 = 3, so the
  // digit at index 3, a '5', decides.
  const int keep = d.pointPos + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The value is below a tenth of the last kept place, as 0.04 is at no decimals, so it rounds to
  // zero.
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    // Carries through the nines. 9.996 at two decimals keeps "999", which turns into "000"; the
    // '1' put in front and the moved point make it 10. With keep 0 the loop doesn't run, and 0.6
    // becomes 1 the same way.
    int k = keep - 1;
    while (k >= 0 && d.digits[static_cast<size_t>(k)] == '9') {
      d.digits[static_cast<size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++d.digits[static_cast<size_t>(k)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The '0' for positions outside the string supplies zeros the digits leave out, on both sides: the
// trailing ones of 1200 (digits "12") and the one after the point in 0.05, where the position is
// -1.
char DigitAt(const Decimal& d, int position) {
  // position 0 is the first digit before the point counted from the left of the digit string.
  return position >= 0 && position < static_cast<int>(d.digits.size())
             ? d.digits[static_cast<size_t>(position)]
             : '0';
}

std::string GroupThousands(const std::string& integerDigits) {
  const std::string& separator = platform::Regional().thousandSeparator;
  std::string out;
  const size_t n = integerDigits.size();
  for (size_t k = 0; k < n; ++k) {
    // Counts the digits still to come, so "1234567" is split before '2' and '5'; k > 0 prevents a
    // separator in front of "123456".
    if (k > 0 && (n - k) % 3 == 0) out += separator;
    out += integerDigits[k];
  }
  return out;
}

// Splits a format at ';' outside quotes.
std::vector<std::string> Sections(const std::string& format) {
  // Starts with one section, so sections[0] exists even for a format without ';'. Quotes are
  // copied along, since ParsePicture needs them to tell literal text from placeholders.
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// One format section taken apart: literal text on both sides and the digit counts between them.
struct Picture {
  std::string prefix;
  std::string suffix;
  int minInteger = 0;  // '0' placeholders from the first one to the point
  int minDecimals = 0;
  int maxDecimals = 0;
  bool thousands = false;
  bool hasDigits = false;
};

// Reads a section in one pass: prefix, number, suffix. The first literal or quote after the number
// has begun ends it, and later placeholders are plain suffix text. "#,##0.00" gives minInteger 1,
// two fixed decimals and thousands on.
Picture ParsePicture(const std::string& section) {
  Picture p;
  bool inNumber = false;
  bool afterPoint = false;
  bool seenNumberEnd = false;
  int integerPlaceholders = 0;
  int firstZero = -1;
  char quote = 0;
  for (char c : section) {
    if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        (p.hasDigits ? p.suffix : p.prefix) += c;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      if (inNumber) seenNumberEnd = true;
      continue;
    }
    const bool placeholder = c == '0' || c == '#';
    if (placeholder && !seenNumberEnd) {
      inNumber = true;
      p.hasDigits = true;
      if (afterPoint) {
        ++p.maxDecimals;
        // A '0' also makes the '#' places before it mandatory, so ".0#" needs one decimal but
        // ".#0" needs two.
        if (c == '0') p.minDecimals = p.maxDecimals;
      } else {
        if (c == '0' && firstZero < 0) firstZero = integerPlaceholders;
        ++integerPlaceholders;
      }
      continue;
    }
    if (c == '.' && !afterPoint && !seenNumberEnd) {
      afterPoint = true;
      inNumber = true;
      p.hasDigits = true;
      continue;
    }
    if (c == ',' && !afterPoint && !seenNumberEnd) {
      if (inNumber)
        p.thousands = true;
      else
        p.prefix += c;
      continue;
    }
    if (inNumber) seenNumberEnd = true;
    (p.hasDigits ? p.suffix : p.prefix) += c;
  }
  // Placeholders from the first '0' on are mandatory, even if they are '#': "#0##" gives 4 - 1 =
  // 3.
  if (firstZero >= 0) p.minInteger = integerPlaceholders - firstZero;
  return p;
}

// Whether a negative value is written with a minus: not by the picture of a negative or a zero
// section, whose own text says what the value is.
enum class MinusSign { Written, LeftOut };

std::string FormatWithPicture(const Picture& p, Decimal d, MinusSign minus) {
  RoundTo(d, p.maxDecimals);
  std::string integerDigits;
  for (int k = 0; k < d.pointPos; ++k) integerDigits += DigitAt(d, k);
  while (static_cast<int>(integerDigits.size()) < p.minInteger)
    integerDigits.insert(integerDigits.begin(), '0');
  std::string fraction;
  for (int k = 0; k < p.maxDecimals; ++k) fraction += DigitAt(d, d.pointPos + k);
  while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0')
    fraction.pop_back();

  std::string out = p.prefix;
  if (minus == MinusSign::Written && d.negative && !d.digits.empty()) out += '-';
  out += p.thousands ? GroupThousands(integerDigits) : integerDigits;
  if (!fraction.empty()) {
    out += platform::Regional().decimalSeparator;
    out += fraction;
  }
  out += p.suffix;
  return out;
}

bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Stopping here keeps the 64-bit sum from overflowing on long input. The limit is one above
    // the largest int because -2147483648 is valid; the positive form is rejected after the loop.
    if (magnitude > 2147483648LL) return false;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<int32_t>::max()) return false;
  // Assigned only on success, so a failed parse leaves the caller's value as it was.
  value = static_cast<int>(signedValue);
  return true;
}

}  // namespace

std::string IntToStr(long long value) { return std::to_string(value); }

bool TryStrToInt(const std::string& text, int& value) { return ParseInt(text, value); }

int StrToInt(const std::string& text) {
  int value = 0;
  if (!ParseInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

// The comparison is done on unsigned bytes: where char is signed, letters above 127 would be
// negative and be trimmed as blanks.
std::string TrimLeft(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  return text.substr(i);
}

std::string TrimRight(const std::string& text) {
  size_t n = text.size();
  while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= ' ') --n;
  return text.substr(0, n);
}

std::string Trim(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string FormatFloat(const std::string& format, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (format.empty()) return FloatToStr(value);

  const std::vector<std::string> sections = Sections(format);
  const Decimal d = ToDecimal(value);
  const Picture positive = ParsePicture(sections[0]);
  if (!positive.hasDigits) return sections[0];

  // A zero section applies to values that round to zero in the first section's picture.
  if (sections.size() >= 3 && !sections[2].empty()) {
    Decimal rounded = d;
    RoundTo(rounded, positive.maxDecimals);
    if (rounded.digits.empty()) {
      const Picture zero = ParsePicture(sections[2]);
      return zero.hasDigits ? FormatWithPicture(zero, rounded, MinusSign::LeftOut) : zero.prefix;
    }
  }
  if (d.negative && sections.size() >= 2 && !sections[1].empty()) {
    const Picture negative = ParsePicture(sections[1]);
    if (!negative.hasDigits) return negative.prefix;
    return FormatWithPicture(negative, d, MinusSign::LeftOut);
  }
  return FormatWithPicture(positive, d, MinusSign::Written);
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const Decimal d = ToDecimal(value);
  if (d.digits.empty()) return "0";
  const char point = platform::Regional().decimalSeparator;
  std::string out = d.negative ? "-" : "";
  const int digitCount = static_cast<int>(d.digits.size());
  // Fixed notation while the integer part fits the precision and the value is not tiny.
  if (d.pointPos <= kSignificantDigits && d.pointPos >= -4) {
    // No integer digits: pointPos counts the zeros after the point as a negative number. 0.00012
    // has digits "12" and pointPos -3, so three zeros go before them.
    if (d.pointPos <= 0) {
      out += '0';
      out += point;
      out.append(static_cast<size_t>(-d.pointPos), '0');
      out += d.digits;
    } else {
      for (int k = 0; k < d.pointPos; ++k) out += DigitAt(d, k);
      if (digitCount > d.pointPos) {
        out += point;
        out += d.digits.substr(static_cast<size_t>(d.pointPos));
      }
    }
    return out;
  }
  out += d.digits[0];
  if (digitCount > 1) {
    out += point;
    out += d.digits.substr(1);
  }
  out += 'E';
  // The mantissa has one digit before the point, not none as in Decimal, so the exponent is one
  // less: 1e15 has pointPos 16 and is written "1E15".
  out += std::to_string(d.pointPos - 1);
  return out;
}
