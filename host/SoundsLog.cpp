#include "SoundsLog.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "base/Cp1250.h"

namespace {

// The archive's directory must lie in its first 256 KiB; the reader looks no further.
constexpr size_t kDirectoryLimit = 0x40000;

bool ReadInt32(const std::string& bytes, size_t& at, int32_t& value) {
  if (at + 4 > bytes.size()) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  value = static_cast<int32_t>(v);
  at += 4;
  return true;
}

struct Entry {
  std::string name;  // Windows-1250, as stored
  size_t offset = 0;
  size_t size = 0;
};

// The archive's entries grouped by size. An archive that cannot be read or parsed gives what
// could be read before the fault, which at worst is nothing.
std::multimap<size_t, Entry> ReadDirectory(const std::string& bytes) {
  std::multimap<size_t, Entry> bySize;
  size_t at = 0;
  int32_t count = 0;
  if (!ReadInt32(bytes, at, count)) return bySize;
  const size_t limit = std::min(bytes.size(), kDirectoryLimit);
  for (int32_t i = 0; i < count; ++i) {
    int32_t reserved = 0, offset = 0, size = 0, type = 0;
    if (!ReadInt32(bytes, at, reserved)) break;
    const size_t end = bytes.find('\0', at);
    if (end == std::string::npos || end >= limit) break;
    Entry entry;
    entry.name = bytes.substr(at, end - at);
    at = end + 1;
    if (!ReadInt32(bytes, at, offset) || !ReadInt32(bytes, at, size) ||
        !ReadInt32(bytes, at, type) || at > limit)
      break;
    if (offset < 0 || size < 0) continue;
    entry.offset = static_cast<size_t>(offset);
    entry.size = static_cast<size_t>(size);
    if (entry.offset > bytes.size() || entry.size > bytes.size() - entry.offset) continue;
    bySize.emplace(entry.size, std::move(entry));
  }
  return bySize;
}

}  // namespace

std::vector<std::string> SoundsLogLines(const std::vector<platform::RecordedSound>& sounds,
                                        const std::string& archivePath) {
  std::string archive;
  if (std::ifstream in(archivePath, std::ios::binary); in)
    archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::multimap<size_t, Entry> entries = ReadDirectory(archive);

  std::vector<std::string> lines;
  for (const platform::RecordedSound& sound : sounds) {
    std::string what;
    if (!sound.fileName.empty()) {
      what = sound.fileName;
    } else {
      const auto [first, last] = entries.equal_range(sound.bytes.size());
      for (auto it = first; it != last && what.empty(); ++it) {
        const Entry& e = it->second;
        if (e.size == 0 || std::memcmp(archive.data() + e.offset, sound.bytes.data(), e.size) == 0)
          what = Cp1250ToUtf8(e.name);
      }
      if (what.empty()) what = "(" + std::to_string(sound.bytes.size()) + " bytes)";
    }
    std::string line = std::to_string(sound.startedAtMs) + (sound.sync ? " sync " : " async ") +
                       std::to_string(sound.durationMs) + " " + what;
    if (!sound.played) line += " undecoded";
    lines.push_back(std::move(line));
  }
  return lines;
}
