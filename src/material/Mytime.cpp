#include "material/Mytime.h"

#include <cstdint>

#include "ui/SysUtils.h"

namespace {

constexpr int kSecondsPerDay = 24 * 3600;

std::string TwoOrMoreDigits(int64_t v) {
  return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

}  // namespace

int TimeToSeconds(TDateTime dateTime) {
  unsigned short h, m, s, ms;
  DecodeTime(dateTime, h, m, s, ms);
  return h * 3600 + m * 60 + s;
}

std::string SecondsToText(int secs) {
  // Wide arithmetic so that the most negative count has a magnitude too.
  const int64_t value = secs;
  const int64_t magnitude = value < 0 ? -value : value;
  std::string text = value < 0 ? "-" : "";
  text += TwoOrMoreDigits(magnitude / 3600);
  text += ':';
  text += TwoOrMoreDigits(magnitude % 3600 / 60);
  text += ':';
  text += TwoOrMoreDigits(magnitude % 60);
  return text;
}

TDateTime SecondsToTime(int secs) {
  // Dividing directly gives the same value as parsing the clock text, and does not depend on
  // the regional time separator being ":".
  if (secs < 0 || secs >= kSecondsPerDay)
    throw EConvertError("'" + SecondsToText(secs) + "' is not a valid time");
  return static_cast<double>(secs) / kSecondsPerDay;
}
