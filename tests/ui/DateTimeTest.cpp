// TDateTime arithmetic, formatting with the regional settings, time parsing and the clock
// that comes from the platform backend.

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <memory>

#include "base/Cp1250.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "support/FakeClock.h"
#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

// Restores the regional settings a test changed.
class DateTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::Regional() = saved_; }
  // Captured while the fixture is constructed, before a test body can change anything. GoogleTest
  // builds a fresh fixture for each test, so TearDown puts back exactly what that test started
  // with.
  platform::RegionalSettings saved_ = platform::Regional();
};

TEST_F(DateTimeTest, EncodeDateCountsDaysFrom30December1899) {
  // Serials count whole days from 30 December 1899, so the day before is -1 and 1 January 1970 is
  // 25569. The first and last rows pin years 1 and 9999.
  const struct {
    unsigned short y, m, d;
    double serial;
  } cases[] = {
      {1899, 12, 30, 0},     {1899, 12, 31, 1},   {1900, 1, 1, 2},
      {1899, 12, 29, -1},    {1970, 1, 1, 25569}, {2000, 2, 29, 36585},
      {2026, 12, 18, 46374}, {1, 1, 1, -693593},  {9999, 12, 31, 2958465},
  };
  // Each row is checked in both directions, so encoding and decoding have to agree on negative
  // serials too.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
    unsigned short y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(m, c.m);
    EXPECT_EQ(d, c.d);
  }
  // Month lengths, month 13, year 0 and day 0 must be refused with an exception, not rolled over
  // into a neighbouring date.
  for (const auto& bad : {std::array<unsigned short, 3>{2025, 2, 29},
                          {2026, 13, 1},
                          {2026, 4, 31},
                          {0, 1, 1},
                          {2026, 1, 0}}) {
    EXPECT_THROW(EncodeDate(bad[0], bad[1], bad[2]), EConvertError);
  }
  // 2000 is a leap year because it divides by 400; 1900 divides by 100 but not by 400, so it has
  // no 29 February.
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  EXPECT_THROW(EncodeDate(1900, 2, 29), EConvertError);
}

TEST_F(DateTimeTest, TimeOfDayRoundsToTheMillisecondAndCarries) {
  unsigned short h, m, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, m, s, ms);
  EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{23, 59, 59, 999}));
  DecodeTime(0.999, h, m, s, ms);  // 23:58:33.600
  EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{23, 58, 33, 600}));
  DecodeTime(1.5, h, m, s, ms);  // whole days do not count
  EXPECT_EQ(h, 12);
  // A hair below midnight rounds up into the next day rather than showing 24:00.
  const double almostMidnight = 46374.0 + (86400000.0 - 0.2) / 86400000.0;
  // The value lies 0.2 ms before midnight, so rounding gives a full 86400000 ms. The time becomes
  // 0:00 and DecodeDate has to carry as well, from the 18th to the 19th; otherwise date and time
  // would be a day apart.
  DecodeTime(almostMidnight, h, m, s, ms);
  EXPECT_EQ((std::array<int, 4>{h, m, s, ms}), (std::array<int, 4>{0, 0, 0, 0}));
  unsigned short y, mo, d;
  DecodeDate(almostMidnight, y, mo, d);
  EXPECT_EQ(d, 19);
  // Before the epoch the time counts forward from the day: -1.25 is 29 Dec 1899, 06:00.
  DecodeDate(-1.25, y, mo, d);
  // The day part is -1 and the fraction counts as 0.25, which is 06:00. Rounding down to -2
  // instead would give 28 December, 18:00.
  DecodeTime(-1.25, h, m, s, ms);
  EXPECT_EQ((std::array<int, 4>{y, mo, d, h}), (std::array<int, 4>{1899, 12, 29, 6}));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

// A stored value far outside every calendar (a damaged or hostile record) is no date at all:
// it shows as zeros, and nothing on the way overflows.
TEST_F(DateTimeTest, AValueOutsideEveryCalendarShowsAsZeros) {
  for (const double value : {1e308, -1e308, 1e12, -1e12, 3e6 * 365.25, -DBL_MAX})
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", value), "0000-00-00 00:00:00.000") << value;
}

TEST_F(DateTimeTest, FormatDateTimeTokens) {
  // Single-digit parts and 42 ms make padding visible: "z" gives 42 while "zzz" gives 042.
  const TDateTime t = EncodeDate(2026, 3, 7) + EncodeTime(9, 5, 3, 42);
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"yyyy-mm-dd", "2026-03-07"},
      {"yy m d", "26 3 7"},
      {"hh:nn:ss.zzz", "09:05:03.042"},
      {"h:n:s z", "9:5:3 42"},
      {"hh:mm", "09:05"},            // minutes right after an hour
      {"dd/mm/yyyy", "07-03-2026"},  // "/" is the regional date separator
      {"'yyyy' \"hh\" yyyy", "yyyy hh 2026"},
      {"ddddd", "2026-03-07"},
      {"tt", "9:05:03"},
      {"t", "9:05"},
      {"c", "2026-03-07 9:05:03"},
      {"HH:NN YYYY", "09:05 2026"},
      {"h am/pm", "9 am"},
      {"'unclosed", "unclosed"},
  };
  // The expected texts rely on the regional settings in force when the test starts, such as "-" as
  // the date separator.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(FormatDateTime(c.format, t), c.expected);
  }
  // On the twelve-hour clock the hour 0 is shown as 12, and 13 as 01.
  EXPECT_EQ(FormatDateTime("h a/p", EncodeTime(0, 30, 0, 0)), "12 a");
  EXPECT_EQ(FormatDateTime("hh am/pm", EncodeTime(13, 0, 0, 0)), "01 pm");
  EXPECT_EQ(FormatDateTime("dddd, d mmmm", t), "sobota, 7 marzec"_w);
  EXPECT_EQ(FormatDateTime("ddd mmm", t), "sob. mar"_w);
  // With no time of day, "c" leaves the time out altogether.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2026, 3, 7)), "2026-03-07");
}

TEST_F(DateTimeTest, DateAndTimeTextFollowRegionalSettings) {
  const TDateTime t = EncodeDate(2026, 12, 18) + EncodeTime(7, 8, 9, 0);
  EXPECT_EQ(DateToStr(t), "2026-12-18");
  EXPECT_EQ(TimeToStr(t), "7:08:09");
  // Regional() hands out the live settings, so the next formatting call sees each change. "/" and
  // ":" in a format stand for the separators, which is why both texts below contain dots.
  platform::Regional().shortDateFormat = "dd/mm/yyyy";
  platform::Regional().dateSeparator = '.';
  platform::Regional().longTimeFormat = "hh:nn:ss";
  platform::Regional().timeSeparator = '.';
  EXPECT_EQ(DateToStr(t), "18.12.2026");
  EXPECT_EQ(TimeToStr(t), "07.08.09");
  // A short date format that names itself cannot recurse without end.
  platform::Regional().shortDateFormat = "ddddd";
  EXPECT_EQ(DateToStr(t), "");
}

TEST_F(DateTimeTest, StrToTimeAcceptsOnlyTimesOfDay) {
  // Hours and minutes are required, seconds are optional and outer spaces are accepted. The
  // seconds column is ignored where ok is false.
  const struct {
    const char* text;
    bool ok;
    int seconds;
  } cases[] = {
      {"00:00:00", true, 0},   {"23:59:59", true, 86399},
      {"1:05", true, 3900},    {" 12:30:15 ", true, 45015},
      {"9:5:7", true, 32707},  {"24:00:00", false, 0},
      {"100:00:00", false, 0}, {"12:60", false, 0},
      {"12:00:60", false, 0},  {"12", false, 0},
      {"", false, 0},          {"12:", false, 0},
      {"1:2:3:", false, 0},    {"1:2:3:4", false, 0},
      {"-1:00", false, 0},     {"ab:cd", false, 0},
      {"12:30x", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TDateTime value = -1;
    EXPECT_EQ(TryStrToTime(c.text, value), c.ok);
    if (c.ok) {
      // A time is a fraction of a day, so it is scaled to seconds: 9:5:7 is 32400 + 300 + 7 =
      // 32707.
      EXPECT_DOUBLE_EQ(StrToTime(c.text) * 86400.0, c.seconds);
    } else {
      // Caught by hand because the message matters too: it must quote the text exactly as given,
      // even when empty.
      try {
        StrToTime(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, std::string("'") + c.text + "' is not a valid time");
      }
    }
  }
}

TEST_F(DateTimeTest, ClockComesFromTheBackend) {
  // The installed backend is taken out and kept here, then handed back below so that later tests
  // find it again. The checks between are non-fatal, so a failed one still reaches that step.
  auto previous = platform::ReleaseBackend();
  const TDateTime moment = EncodeDate(2026, 12, 18) + EncodeTime(15, 30, 0, 0);
  platform::InstallBackend(std::make_unique<testsupport::FakeClock>(moment));
  EXPECT_EQ(Now(), moment);
  EXPECT_EQ(Date(), EncodeDate(2026, 12, 18));
  EXPECT_DOUBLE_EQ(Time(), EncodeTime(15, 30, 0, 0));
  platform::InstallBackend(std::move(previous));

  EXPECT_EQ(UnixSecondsToDateTime(0), 25569.0);
  // Three and a half days after the Unix epoch: 25569 + 3.5.
  EXPECT_DOUBLE_EQ(UnixSecondsToDateTime(86400.0 * 3 + 43200), 25572.5);
  // Days run from Sunday as 1 to Saturday as 7. Serial 46374 leaves 6 when divided by 7, while
  // serial 0 has to give 7, not 0.
  EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 18)), 6);  // a Friday
  EXPECT_EQ(DayOfWeek(0), 7);                         // 30 Dec 1899 was a Saturday
}

}  // namespace
