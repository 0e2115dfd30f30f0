#pragma once
// What Windows alone can tell of an open file: its stat records hold no file number (st_ino is
// 0) and give a descriptor's device as the descriptor itself, so the two records of one file
// cannot be compared as on Linux.
#include <string>

namespace platform::windows {

// Whether the descriptor's file is the one the path names now (the same volume and file index).
bool IsFileAt(int fd, const std::string& path);

}  // namespace platform::windows
