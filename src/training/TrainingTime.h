#pragma once
// Durations of the training as the window counts them.

#include "ui/DateTime.h"

// A count of seconds as a duration. Unlike SecondsToTime it takes any count: a limit of a day
// or more cannot fail here.
inline TDateTime Seconds(long long secs) { return static_cast<double>(secs) / 86400.0; }
