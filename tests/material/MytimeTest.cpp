// Seconds, TDateTime durations and clock texts.

#include <gtest/gtest.h>

#include "material/Mytime.h"
#include "platform/Regional.h"
#include "ui/SysUtils.h"

namespace {

// Checks the conversions between whole seconds, day fractions and clock texts, in both directions
// and at their limits. SecondsToText takes any int, while SecondsToTime accepts only what fits
// within one day. TimeToSeconds reads just the time of day, so a round trip holds from 0 to 86399.
TEST(Mytime, SecondsToTextPadsEachFieldToTwoDigits) {
  const struct {
    int secs;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {1, "00:00:01"},       {59, "00:00:59"},    {61, "00:01:01"},
      {180, "00:03:00"},   {3600, "01:00:00"},    {36000, "10:00:00"}, {82800, "23:00:00"},
      {86399, "23:59:59"}, {360000, "100:00:00"}, {-61, "-00:01:01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secs);
    EXPECT_EQ(SecondsToText(c.secs), c.text);
  }
  // The smallest int has no positive counterpart, so plain negation would overflow: 596523 * 3600
  // + 14 * 60 + 8 = 2147483648.
  EXPECT_EQ(SecondsToText(-2147483647 - 1), "-596523:14:08");
}

TEST(Mytime, TimeToSecondsIgnoresDaysAndDropsMilliseconds) {
  const struct {
    double value;
    int secs;
  } cases[] = {
      {1.5, 12 * 3600},                   // the whole day is lost
      {0.999, 23 * 3600 + 58 * 60 + 33},  // 23:58:33.6
      {0.0, 0},
      {1.0 / 86400, 1},
      {59.0 / 86400 + 0.0004 / 86400, 59},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TimeToSeconds(c.value), c.secs);
  }
}

TEST(Mytime, SecondsToTimeIsAShareOfADayBelowAWholeDay) {
  for (int secs : {0, 1, 59, 3600, 82800, 86399}) {
    SCOPED_TRACE(secs);
    const TDateTime value = SecondsToTime(secs);
    // The same value the time parser gives for the clock text.
    EXPECT_EQ(value, StrToTime(SecondsToText(secs)));
    EXPECT_EQ(TimeToSeconds(value), secs);
  }
  EXPECT_DOUBLE_EQ(SecondsToTime(82800), 23.0 / 24.0);

  // Another time separator must not break the conversion.
  const platform::RegionalSettings saved = platform::Regional();
  platform::Regional().timeSeparator = '.';
  EXPECT_EQ(SecondsToTime(61), 61.0 / 86400);
  // The settings are shared by the whole process, so later tests would otherwise see the changed
  // separator.
  platform::Regional() = saved;
}

TEST(Mytime, SecondsToTimeRefusesAWholeDayOrMore) {
  const struct {
    int secs;
    const char* message;
  } cases[] = {
      {86400, "'24:00:00' is not a valid time"},
      {360000, "'100:00:00' is not a valid time"},
      {-1, "'-00:00:01' is not a valid time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secs);
    try {
      SecondsToTime(c.secs);
      // Without this, a call that throws nothing would pass unnoticed.
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      // The message quotes the text SecondsToText gives for the value, sign included.
      EXPECT_EQ(e.Message, c.message);
    }
  }
}

}  // namespace
