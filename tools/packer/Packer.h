#pragma once
// The archive packer: reads manifests that name each entry of the resource archive and its
// source file, and writes the archive in the format the exercise's reader expects.
//
// Archive layout (all integers 32-bit signed little-endian, text Windows-1250):
//   entry count N
//   N directory records, one after the other:
//     record length (the reader skips these 4 bytes; we store the record's own length)
//     entry name, NUL-terminated
//     data offset from the start of the file, data size, type (only its low byte counts)
//   the entries' data, in manifest order, right after the directory

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "material/ResdatDirectory.h"

// A manifest line or a source file that cannot be packed. The message names the place.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The type codes a directory record can carry and the part of the file that must hold the
// whole directory are the reader's own (kEntry..., kDirectoryReadLimit).

struct ManifestEntry {
  std::string name;              // the entry name as written in the manifest, UTF-8
  std::filesystem::path source;  // resolved against the manifest's folder
  int type = kEntryByExtension;
  std::string where;  // "manifest:line", for messages
  // A material text (TYPE "material"): checked as a therapist's text is, and packed as two text
  // entries, the text without its kind marks under `name` and its kinds under KindsEntryName.
  bool material = false;
  // An entry taken from another archive: its bytes, copied as they are (no source is read).
  bool given = false;
  std::string bytes;
};

// Parses one manifest. Each line that is not blank and does not start with '#' reads
//   TYPE  SOURCE  ENTRY NAME
// separated by white space. TYPE is material, text, jpeg, wave, bitmap, auto or a number 0..255;
// SOURCE
// is a path without spaces, relative to the manifest's folder; the entry name is the rest of
// the line (it may hold spaces and backslashes) in UTF-8.
std::vector<ManifestEntry> ReadManifest(const std::filesystem::path& manifest);

// The name of a material's kinds entry: "yvk_Quendilorovex.txt" gives
// "yvk_Quendilorovex_kinds.txt", the name the exercise looks for.
std::string KindsEntryName(const std::string& materialName);

// Builds the archive's bytes. Names are converted to Windows-1250; the data of text entries
// (type 1, or 255 with a ".txt" name) is converted from UTF-8 to Windows-1250 after a leading
// byte order mark is dropped; every other entry is copied byte for byte. A material entry
// becomes its text and its kinds entry, side by side. Throws PackError for a missing source, a
// name or text that Windows-1250 cannot hold, a material text with problems (each named by its
// line), two names that the reader would not tell apart, or an archive that the format cannot
// describe.
std::string BuildArchive(const std::vector<ManifestEntry>& entries);

// Writes the archive next to `path` and renames it into place, so a failed run never leaves
// half an archive that a later build or a training would take for whole. Throws PackError.
void WriteArchiveFile(const std::filesystem::path& path, const std::string& bytes);

// One directory record read back from archive bytes, for listings.
struct ArchiveRecord {
  int32_t recordLength = 0;
  std::string name;  // Windows-1250
  int32_t offset = 0;
  int32_t size = 0;
  int32_t type = 0;
};

// Reads the directory of archive bytes; throws PackError when it runs past the bytes.
std::vector<ArchiveRecord> ReadDirectory(const std::string& archive);
