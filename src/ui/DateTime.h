#pragma once
// The class library's date-time value: days since 30 December 1899 as a double, the fraction
// being the time of day. The current time always comes from the platform backend, so tests
// run under a virtual clock; formatting follows the program's regional settings.

#include <string>

using TDateTime = double;

// The backend's local date and time; Date() is its midnight, Time() its fraction.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Throw EConvertError for a date or time that does not exist (month 13, 30 February, 24:00).
TDateTime EncodeDate(unsigned short year, unsigned short month, unsigned short day);
TDateTime EncodeTime(unsigned short hour, unsigned short min, unsigned short sec,
                     unsigned short msec);
bool TryEncodeDate(unsigned short year, unsigned short month, unsigned short day, TDateTime& value);
bool TryEncodeTime(unsigned short hour, unsigned short min, unsigned short sec, unsigned short msec,
                   TDateTime& value);

// A value before 30 December 1899 counts its time of day forward from its (negative) day, as
// the class library does: -1.25 is 29 December 1899, 06:00.
void DecodeDate(TDateTime value, unsigned short& year, unsigned short& month, unsigned short& day);
// Milliseconds are rounded to the nearest one; hours are 0..23.
void DecodeTime(TDateTime value, unsigned short& hour, unsigned short& min, unsigned short& sec,
                unsigned short& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
bool IsLeapYear(unsigned short year);

// Format tokens (letters in any case): yyyy yy, m mm (minutes right after an hour token),
// mmm mmmm (month names), d dd, ddd dddd (day names), ddddd (short date), dddddd (long date),
// c (short date and long time), h hh, n nn, s ss, z zzz, t (short time), tt (long time),
// am/pm and a/p (12-hour clock), "/" and ":" (regional separators), and text in '' or "".
std::string FormatDateTime(const std::string& format, TDateTime value);
std::string DateToStr(TDateTime value);      // short date format
std::string TimeToStr(TDateTime value);      // long time format
std::string DateTimeToStr(TDateTime value);  // "c"

// Parses h:mm[:ss] (hours 0..23, minutes and seconds 0..59, the regional time separator,
// blanks around allowed) into a time of day; anything else throws EConvertError
// "'text' is not a valid time".
TDateTime StrToTime(const std::string& text);
bool TryStrToTime(const std::string& text, TDateTime& value);

// For backends: local seconds since 1 January 1970 (already shifted by the time zone) as a
// TDateTime.
TDateTime UnixSecondsToDateTime(double localSeconds);
