#include "SoundsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/Files.h"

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
  uint64_t offset = 0;
  size_t size = 0;
};

// The archive's entries grouped by size, from its directory alone. An archive that cannot be
// read or parsed gives what could be read before the fault, which at worst is nothing.
std::multimap<size_t, Entry> ReadDirectory(const std::string& head, uint64_t fileSize) {
  std::multimap<size_t, Entry> bySize;
  size_t at = 0;
  int32_t count = 0;
  if (!ReadInt32(head, at, count)) return bySize;
  for (int32_t i = 0; i < count; ++i) {
    int32_t reserved = 0, offset = 0, size = 0, type = 0;
    if (!ReadInt32(head, at, reserved)) break;
    const size_t end = head.find('\0', at);
    if (end == std::string::npos) break;
    Entry entry;
    entry.name = head.substr(at, end - at);
    at = end + 1;
    if (!ReadInt32(head, at, offset) || !ReadInt32(head, at, size) || !ReadInt32(head, at, type))
      break;
    if (offset < 0 || size < 0) continue;
    entry.offset = static_cast<uint64_t>(offset);
    entry.size = static_cast<size_t>(size);
    if (entry.offset > fileSize || entry.size > fileSize - entry.offset) continue;
    bySize.emplace(entry.size, std::move(entry));
  }
  return bySize;
}

// Whether the archive holds exactly `bytes` at `offset`, read a piece at a time: a sound is
// matched against the few entries of its size, never against the whole archive in memory.
bool SameBytes(int fd, uint64_t offset, const std::vector<uint8_t>& bytes) {
  constexpr size_t kPiece = size_t{64} << 10;
  std::vector<uint8_t> piece(std::min(kPiece, bytes.size()));
  for (size_t done = 0; done < bytes.size();) {
    const size_t want = std::min(piece.size(), bytes.size() - done);
    const ssize_t n = pread(fd, piece.data(), want, static_cast<off_t>(offset + done));
    if (n <= 0 || std::memcmp(piece.data(), bytes.data() + done, static_cast<size_t>(n)) != 0)
      return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::string> SoundsLogLines(const std::vector<platform::RecordedSound>& sounds,
                                        const std::string& archivePath) {
  std::string error;
  const int fd = platform::OpenRegularFile(archivePath, O_RDONLY, error);
  std::string head;
  uint64_t fileSize = 0;
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0) fileSize = static_cast<uint64_t>(st.st_size);
    head.resize(static_cast<size_t>(std::min<uint64_t>(fileSize, kDirectoryLimit)));
    const ssize_t n = pread(fd, head.data(), head.size(), 0);
    head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  const std::multimap<size_t, Entry> entries = ReadDirectory(head, fileSize);

  std::vector<std::string> lines;
  for (const platform::RecordedSound& sound : sounds) {
    std::string what;
    if (!sound.fileName.empty()) {
      what = EscapeControls(sound.fileName);
    } else {
      const auto [first, last] = entries.equal_range(sound.bytes.size());
      for (auto it = first; it != last && what.empty(); ++it) {
        const Entry& e = it->second;
        // A name from the archive is outside text: it must not start a line of its own.
        if (e.size == 0 || SameBytes(fd, e.offset, sound.bytes))
          what = EscapeControls(Cp1250ToUtf8(e.name));
      }
      if (what.empty()) what = "(" + std::to_string(sound.bytes.size()) + " bytes)";
    }
    std::string line = std::to_string(sound.startedAtMs) + (sound.sync ? " sync " : " async ") +
                       std::to_string(sound.durationMs) + " " + what;
    if (!sound.refusal.empty()) {
      line += " refused: " + sound.refusal;
    } else if (!sound.played) {
      line += " undecoded";
    }
    lines.push_back(std::move(line));
  }
  if (fd >= 0) close(fd);
  return lines;
}
