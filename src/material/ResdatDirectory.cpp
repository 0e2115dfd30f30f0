#include "material/ResdatDirectory.h"

#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"

namespace {

// The fixed part of an entry around its name: 4 reserved bytes before it, then offset, size
// and type. Even an empty name takes its NUL, so no entry is shorter than this plus one.
constexpr size_t kReservedBytes = 4;
constexpr size_t kTrailerBytes = 12;
constexpr size_t kSmallestEntry = kReservedBytes + 1 + kTrailerBytes;

int32_t ReadInt32(const uint8_t* p) {
  uint32_t value = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                   static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(value);
}

}  // namespace

uint8_t EntryTypeFromName(std::string_view lowerName) {
  // Archive names separate folders with backslashes; forward slashes are accepted as well.
  size_t slash = lowerName.find_last_of("\\/");
  std::string_view component =
      slash == std::string_view::npos ? lowerName : lowerName.substr(slash + 1);
  size_t dot = component.rfind('.');
  if (dot == std::string_view::npos) return kEntryByExtension;
  std::string_view extension = component.substr(dot);
  if (extension == ".txt") return kEntryText;
  if (extension == ".jpg" || extension == ".jpeg") return kEntryJpeg;
  if (extension == ".wav") return kEntryWave;
  if (extension == ".bmp") return kEntryBitmap;
  return kEntryByExtension;
}

ParsedDirectory ParseDirectory(std::span<const uint8_t> bytes) {
  ParsedDirectory result;
  if (bytes.size() < 4) {
    result.complete = false;
    return result;
  }
  int32_t count = ReadInt32(bytes.data());
  if (count < 0) {
    result.complete = false;
    return result;
  }
  size_t cursor = 4;
  // The count comes from the file; reserve no more than the bytes could possibly hold.
  result.entries.reserve(
      std::min<size_t>(static_cast<size_t>(count), (bytes.size() - cursor) / kSmallestEntry));
  for (int32_t i = 0; i < count; ++i) {
    size_t left = bytes.size() - cursor;
    if (left < kSmallestEntry) {
      result.complete = false;
      break;
    }
    const uint8_t* nameStart = bytes.data() + cursor + kReservedBytes;
    size_t nameRoom = left - kReservedBytes - kTrailerBytes;
    const void* nul = std::memchr(nameStart, 0, nameRoom);
    if (nul == nullptr) {
      result.complete = false;
      break;
    }
    size_t nameLength = static_cast<size_t>(static_cast<const uint8_t*>(nul) - nameStart);
    const uint8_t* trailer = nameStart + nameLength + 1;

    FILEENTRY entry;
    entry.name = LowerCase(std::string_view(reinterpret_cast<const char*>(nameStart), nameLength));
    entry.offset = ReadInt32(trailer);
    entry.size = ReadInt32(trailer + 4);
    entry.type = static_cast<uint8_t>(ReadInt32(trailer + 8) & 0xFF);
    if (entry.type == kEntryByExtension) entry.type = EntryTypeFromName(entry.name);
    result.entries.push_back(std::move(entry));
    cursor += kReservedBytes + nameLength + 1 + kTrailerBytes;
  }
  // std::string compares through char_traits<char>, which orders bytes as unsigned values and
  // puts a prefix before the longer name: the order the lookup's binary search relies on.
  std::sort(result.entries.begin(), result.entries.end(),
            [](const FILEENTRY& a, const FILEENTRY& b) { return a.name < b.name; });
  return result;
}

int64_t AvailableEntryBytes(int64_t offset, int64_t size, int64_t fileSize) {
  if (size <= 0 || offset < 0 || offset >= fileSize) return 0;
  return std::min(size, fileSize - offset);
}
