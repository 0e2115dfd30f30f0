#pragma once
// The files and folders the workstation creates hold patients' results: each is its user's
// alone (folders 0700, files 0600) whatever the umask, and a file is put in place so that
// another user who may write in the same folder cannot have it written through a link of theirs.

#include <string>

namespace private_files {

// Creates `folder` and every folder missing above it, each with mode 0700. Folders that exist
// already, also when reached through symbolic links, are used as they are. False with `error`
// naming the folder and the cause.
bool CreateFolders(const std::string& folder, std::string& error);

// Creates `path` for writing as a new file of mode 0600; fails when anything is there already,
// a link (even one pointing nowhere) included. Returns the descriptor, or -1 with `error`
// holding the cause (strerror's words).
int CreateNew(const std::string& path, std::string& error);

// Opens `path` for writing, creating it with mode 0600 when missing and emptying it otherwise
// (for files the user names on the command line, which may be /dev/stdout). -1 with `error`.
int OpenForWriting(const std::string& path, std::string& error);

// A new temporary file in the folder of `target`, under a name no other process can guess,
// created as CreateNew does. Returns the descriptor and sets `temporary`, or -1 with `error`.
int CreateTemporaryBeside(const std::string& target, std::string& temporary, std::string& error);

// Flushes the descriptor to the disk, closes it and gives the whole `temporary` file the name
// `path` (a rename, which replaces a link at `path` rather than following it). On failure the
// temporary file is removed and `error` names `path` and the cause.
bool MoveIntoPlace(int fd, const std::string& temporary, const std::string& path,
                   std::string& error);

// Writes all of `bytes` to the descriptor; false with `error` set to the cause.
bool WriteAll(int fd, const std::string& bytes, std::string& error);

}  // namespace private_files
