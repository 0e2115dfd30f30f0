#pragma once
// Process and file-system services: the folder of the host program, folder creation, file
// search with a mask and last-write times, deletion and appending. Paths use "/".

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The folder that holds the running executable (from /proc/self/exe), without a trailing "/".
// Tests and the host may override it; an empty override restores the real folder.
std::string ExecutableFolder();
void SetExecutableFolder(const std::string& folder);

// Creates one folder; true when it exists afterwards.
bool CreateFolder(const std::string& path);
bool FolderExists(const std::string& path);
bool FileExists(const std::string& path);

struct FoundFile {
  std::string name;      // the file's name inside the folder, no path
  double lastWriteTime;  // local date-time of the last write, days since 30 December 1899
};

// Files (not folders) in `folder` whose names match `mask` ("*" and "?" wildcards, as
// "*.log"). Order is unspecified.
std::vector<FoundFile> FindFiles(const std::string& folder, const std::string& mask);

bool DeleteFile(const std::string& path);

// Opens `path` with the open(2) `flags` (plus O_NONBLOCK and O_CLOEXEC; `mode` when it
// creates) only when it is a regular file: a FIFO, a device or a folder would block a reader
// or writer for ever or feed it endless bytes. Returns the descriptor, or -1 with `error` set
// to the cause ("No such file or directory", "not a regular file (a FIFO)", ...).
int OpenRegularFile(const std::string& path, int flags, std::string& error, unsigned mode = 0644);

// Appends bytes to a file, creating it when missing. False when the file could not be opened
// or the write was refused (a full disk, a read-only folder), or the path is not a regular
// file.
bool AppendToFile(const std::string& path, const std::string& bytes);

// Reads a whole regular file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
