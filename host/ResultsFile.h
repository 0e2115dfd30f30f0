#pragma once
// The results file: one JSON object a line, appended by every host that trains on this machine
// (several at once, on a shared folder) and read back when the host looks at its history.
// A line is written whole or not at all, and a reader survives a line that is not whole.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Appends `line` and its line feed as one write under O_APPEND, holding an advisory lock
// (flock) that every writer of the file takes, so that no two records interleave. On a short
// write or an error the file is cut back to its length before the write. False with `error`
// set (the path and the cause) when the record did not reach the file. The folder is created
// when missing (mode 0700) and the file with mode 0600. Only a regular file is appended to.
bool AppendResultsLine(const std::string& path, const std::string& line, std::string& error);

// Every line in order; false at the first that could not be written (the earlier ones stay).
bool AppendResultsLines(const std::string& path, const std::vector<std::string>& lines,
                        std::string& error);

// Opens `path` (a regular file only; created with mode 0600 when `flags` asks for it) and
// takes the lock every writer of it takes, on the file the name holds then: one replaced whole
// while this waited (lines taken out of it) is opened again. The lock goes with the
// descriptor. -1 with `error` set (the path and the cause) and errno kept from the open.
int OpenLocked(const std::string& path, int flags, std::string& error);

// Takes the lines for which `goes` is true (given without their line feed) out of the file,
// keeping every other line as it was, and gives them back in `removed`. The file is replaced
// whole, under the lock the writers take, by a file of the same mode made safely beside it;
// no file is nothing to take out. False with `error` set when it could not be done (the file
// is then as it was).
bool RemoveLines(const std::string& path, const std::function<bool(const std::string&)>& goes,
                 std::vector<std::string>& removed, std::string& error);

// Takes every record of `patient` (its "hostParam1") out of the results file, keeping every
// other line as it was, and says how many went, as RemoveLines does.
bool RemovePatientLines(const std::string& path, int32_t patient, int& removed, std::string& error);

struct ResultsFileContents {
  std::vector<std::string> records;  // the lines that hold one JSON object each, in order
  std::vector<std::string> damaged;  // "line N: why" for every line that does not
};

// Reads a results file, skipping what a crash or another program left damaged: an empty line,
// a line that is not one JSON object, a last line without its line feed. False with `error`
// set only when the file itself cannot be read.
bool ReadResultsFile(const std::string& path, ResultsFileContents& contents, std::string& error);
