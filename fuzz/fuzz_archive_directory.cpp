// Feeds arbitrary bytes to the archive directory parser as the first bytes of an archive file
// and checks what it promises: it stays inside the bytes, every entry it returns was wholly
// inside them, names are lower-cased and hold no NUL, and the entries are sorted.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/Cp1250.h"
#include "material/ResdatDirectory.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader never hands the parser more than the directory limit.
  if (size > kDirectoryReadLimit) size = kDirectoryReadLimit;
  ParsedDirectory directory = ParseDirectory(std::span<const uint8_t>(data, size));

  size_t consumed = 4;
  for (size_t i = 0; i < directory.entries.size(); ++i) {
    const FILEENTRY& entry = directory.entries[i];
    consumed += 4 + entry.name.size() + 1 + 12;
    Require(entry.name.find('\0') == std::string::npos);
    Require(LowerCase(entry.name) == entry.name);
    if (i > 0) Require(!(entry.name < directory.entries[i - 1].name));
    // Reads of the entry stay inside a file of this many bytes, whatever the entry claims.
    int64_t available = AvailableEntryBytes(entry.offset, entry.size, static_cast<int64_t>(size));
    Require(available >= 0);
    Require(available <= static_cast<int64_t>(size));
    if (available > 0) Require(entry.offset + available <= static_cast<int64_t>(size));
  }
  Require(consumed <= size || directory.entries.empty());
  return 0;
}
