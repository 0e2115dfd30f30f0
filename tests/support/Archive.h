#pragma once
// Archives made in a test: the entries of the archive the build packed, read back through the
// module's own directory parser, and archive bytes in the module's format from any entries.
// Tests that must not depend on the shipped material swap its text for one of their own.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "material/ResdatDirectory.h"

namespace testarchive {

// The material text's entry name in the archive.
inline const std::string kMaterialName = "yvk_quendilorovex.txt";

// One archive entry: its name (Windows-1250) and its bytes.
struct ArchiveEntry {
  std::string name;
  std::string bytes;
};

inline void PutLe32(std::string& bytes, size_t at, int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void AppendLe32(std::string& bytes, int32_t value) {
  bytes.append(4, '\0');
  PutLe32(bytes, bytes.size() - 4, value);
}

// The entries of the archive the build packed beside the test programs.
inline std::vector<ArchiveEntry> ShippedEntries() {
  std::ifstream in(std::string(TEST_OUT_DIR) + "/yvk_Quendilorovex.dat", std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  const std::string bytes = read.str();
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const ParsedDirectory directory =
      ParseDirectory(std::span<const uint8_t>(data, std::min(bytes.size(), kDirectoryReadLimit)));
  std::vector<ArchiveEntry> entries;
  for (const FILEENTRY& e : directory.entries) {
    const int64_t available =
        AvailableEntryBytes(e.offset, e.size, static_cast<int64_t>(bytes.size()));
    entries.push_back(
        {e.name, bytes.substr(static_cast<size_t>(e.offset), static_cast<size_t>(available))});
  }
  return entries;
}

// The shipped entries with the material text replaced by `utf8Text`.
inline std::vector<ArchiveEntry> WithMaterial(const std::string& utf8Text) {
  std::vector<ArchiveEntry> entries = ShippedEntries();
  for (ArchiveEntry& e : entries) {
    if (e.name == kMaterialName) e.bytes = Utf8ToCp1250(utf8Text);
  }
  return entries;
}

// Archive bytes in the module's format: the count, the directory (reserved word 0, the name,
// offset, size, type 255), then the data in the given order. `offsetFields` receives where
// each entry's offset field lies in the bytes, for tests that damage it.
inline std::string PackArchive(const std::vector<ArchiveEntry>& entries,
                               std::vector<size_t>* offsetFields = nullptr) {
  std::string bytes;
  AppendLe32(bytes, static_cast<int32_t>(entries.size()));
  std::vector<size_t> fields;
  for (const ArchiveEntry& e : entries) {
    AppendLe32(bytes, 0);
    bytes += e.name;
    bytes += '\0';
    fields.push_back(bytes.size());
    AppendLe32(bytes, 0);  // the offset, known once the directory is complete
    AppendLe32(bytes, static_cast<int32_t>(e.bytes.size()));
    AppendLe32(bytes, 255);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    PutLe32(bytes, fields[i], static_cast<int32_t>(bytes.size()));
    bytes += entries[i].bytes;
  }
  if (offsetFields != nullptr) *offsetFields = fields;
  return bytes;
}

}  // namespace testarchive
