#pragma once
// Conversions between whole seconds, TDateTime durations and "h:mm:ss" clock texts, used for
// the training and reaction time limits and for the measured durations of the results.

#include <string>

#include "ui/DateTime.h"

// The time of day of `dateTime` in whole seconds: whole days are ignored and milliseconds
// dropped.
int TimeToSeconds(TDateTime dateTime);

// "hh:mm:ss" with at least two digits each; hours are not limited to two digits (a hundred
// hours give "100:00:00"). A negative count is written as its magnitude with a leading "-".
std::string SecondsToText(int secs);

// secs as a share of a day. Only a time of day is accepted: from a whole day on (and for
// negative counts) it throws EConvertError "'<SecondsToText(secs)>' is not a valid time".
TDateTime SecondsToTime(int secs);
