#pragma once
// The module's daily log: one file per calendar day, named by the regional short date, in
// Log/<stem> next to the host program, or in the user's state folder when the program's folder
// cannot be written (an installed program: see platform::WritableFolder). Lines are "<long time> >
// <text>" in Windows-1250 with CR LF line ends. No operation reports a failure: logging must never
// disturb a training.

#include <string>

#include "ui/DateTime.h"

// Log files older than this many days are deleted when the engine is created.
constexpr double kLogKeepDays = 92.0;

// The folder the day files of `stem` go into: <platform::WritableFolder()>/Log/<stem>; empty
// when there is no folder to write to.
std::string LogFolder(const std::string& stem);

// Creates Log and Log/<stem>, one level each; failures are ignored.
void CreateLogFolders(const std::string& stem);

// Deletes the day files of Log/<stem> (names that are a date in the short date format, then
// ".log") last written more than kLogKeepDays before today's midnight, by the program's clock
// and by the wall clock alike. Other files are left alone; failed deletions are ignored.
void PurgeOldLogs(const std::string& stem);
// The same with the wall clock's date given (midnight of it), for tests.
void PurgeOldLogs(const std::string& stem, TDateTime wallClockToday);

// Appends one line to today's file. "; " becomes ";" and the stem without its first four
// characters is removed in any letter case; control characters are written as \xNN. Nothing
// is written when the folder is missing, when today's file is not a regular file (a FIFO would
// hold the program), or when the short date would make a file name that leaves the folder
// (a "/", "\" or "..").
void WriteLog(const std::string& stem, const std::string& text);
