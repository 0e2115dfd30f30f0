#pragma once
// Durations as the exercise state counts them: days, as the platform's date-time value, whose
// fraction is the time of day.

// A count of seconds as a duration. Unlike SecondsToTime it takes any count: a limit of a day
// or more cannot fail here.
inline double Seconds(long long secs) { return static_cast<double>(secs) / 86400.0; }
