#pragma once
// The directory of a resource archive, read as data: the count of entries, then for each a
// reserved 32-bit field, its NUL-terminated name (Windows-1250), its offset, size and type as
// 32-bit little-endian numbers. The directory lies in the archive's first 256 KiB. The host
// reads archives this way without the exercise's own reader: to name the sounds a run played
// and to tell which task set a training ran on.

#include <cstdint>
#include <string>
#include <vector>

struct ArchiveEntry {
  std::string name;  // Windows-1250, as stored
  uint64_t offset = 0;
  size_t size = 0;
};

// The entries of the archive open on `fd` (of `fileSize` bytes) whose bytes lie inside the
// file. A directory that cannot be read or parsed gives what could be read before the fault,
// which at worst is nothing.
std::vector<ArchiveEntry> ReadArchiveDirectory(int fd, uint64_t fileSize);

// The bytes of one entry; false when they cannot all be read.
bool ReadArchiveEntry(int fd, const ArchiveEntry& entry, std::string& bytes);
