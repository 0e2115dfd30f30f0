#pragma once
// The directory of the resource archive, parsed from the bytes at the start of the file. The
// parser is a pure function over those bytes so that it can be tested and fuzzed without a
// file: it never reads past the span it was given, whatever counts or names the bytes claim.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Entry types as the archive stores them. Only the low byte of the stored int32 counts.
constexpr uint8_t kEntryText = 1;
constexpr uint8_t kEntryJpeg = 2;
constexpr uint8_t kEntryWave = 3;
constexpr uint8_t kEntryBitmap = 4;
constexpr uint8_t kEntryByExtension = 255;

// The header and the whole directory lie within this many bytes at the start of the file.
constexpr size_t kDirectoryReadLimit = 0x40000;

// One directory entry in memory.
struct FILEENTRY {
  std::string name;  // the stored name, lower-cased (Windows-1250)
  int32_t size = 0;
  int32_t offset = 0;
  uint8_t type = 0;
};

struct ParsedDirectory {
  std::vector<FILEENTRY> entries;  // sorted ascending by name, byte by byte
  // False when the bytes ended before the count of entries was read (a truncated file, a
  // directory longer than the read limit, a negative or absurd count). The entries read
  // completely before the damage are kept.
  bool complete = true;
};

// The type of a lower-cased name by its extension: the last "." of the last path component
// and what follows it. Stays kEntryByExtension for an extension it does not know.
uint8_t EntryTypeFromName(std::string_view lowerName);

// Parses the header and the directory entries from the first bytes of an archive.
ParsedDirectory ParseDirectory(std::span<const uint8_t> bytes);

// How many bytes of an entry at `offset` with `size` exist in a file of `fileSize` bytes. A
// negative size counts as 0; an entry that starts outside the file has none.
int64_t AvailableEntryBytes(int64_t offset, int64_t size, int64_t fileSize);
