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

// The path of the program's own file `name` (the resource archive): the file of that name in
// ExecutableFolder(), unless the host has named another file for it with SetProgramFile (a
// therapist's own archive). An empty `path` puts the file next to the program back.
std::string ProgramFile(const std::string& name);
void SetProgramFile(const std::string& name, const std::string& path);

// The user's home folder: $HOME when it is an absolute path, else the password database's;
// empty when neither has one.
std::string HomeFolder();

// The folder the program writes its own files under (the day logs): ExecutableFolder() when
// the program may write there (a build tree, a copied folder), else the user's state folder
// $XDG_STATE_HOME/analogie (an absolute $XDG_STATE_HOME only), by default
// ~/.local/state/analogie, created with its parents (mode 0700) when missing. An installed
// program's folder belongs to the system and is read-only. Empty when neither can be had.
std::string WritableFolder();
// Says that the program's folder is the system's (the installed program's), where nothing is
// written even by a user who could (root): WritableFolder is then always the state folder. The
// host says so before the module starts.
void SetProgramFolderIsSystems(bool systems);

#ifdef _WIN32
// The user's own folder of the program's data on Windows, %LOCALAPPDATA%\Analogie, created when
// missing; empty when Windows names no such folder.
std::string UserDataFolder();
#endif

// The folder for the program's caches, files it can make again from what they remember:
// $XDG_CACHE_HOME/analogie (an absolute $XDG_CACHE_HOME only), by default ~/.cache/analogie,
// created with its parents (mode 0700) when missing. Empty when there is no home, or when the
// folder is not the user's own (another owner, or others may write in it): a cache another
// user can write is no cache.
std::string CacheFolder();

// What is at a path now, to tell later whether it changed: its identity, size and the times of
// its last write and last change (nanoseconds). `exists` is false when nothing is there.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const std::string& path);

// Reads a regular file of the user's own that nobody else may read or write (no group or other
// permission bits); false for any other file, or when it cannot be read.
bool ReadOwnerOnlyFile(const std::string& path, std::string& bytes);
// Replaces `path` whole with `bytes`, in a file only the user may read and write (mode 0600):
// written beside it under a name of its own and renamed over it, so that a reader, or another
// process writing the same file, sees the old file or a new one, never half of one.
bool ReplaceOwnerOnlyFile(const std::string& path, const std::string& bytes);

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

// A regular file's bytes mapped read-only into memory, for the rest of the program's life: only
// the parts that are read are ever loaded, and they are the page cache's, not a copy (the font
// engine reads a face's tables and glyphs from them, as the font library does with the files
// it opens itself). Null data when the file cannot be mapped or is empty.
struct MappedFile {
  const uint8_t* data = nullptr;
  size_t size = 0;
};
MappedFile MapWholeFile(const std::string& path);

// Reads a whole regular file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace platform
