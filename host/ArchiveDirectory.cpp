#include "ArchiveDirectory.h"

#include <unistd.h>

#include <algorithm>

namespace {

// The archive's directory must lie in its first 256 KiB; the exercise looks no further.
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

}  // namespace

std::vector<ArchiveEntry> ReadArchiveDirectory(int fd, uint64_t fileSize) {
  std::vector<ArchiveEntry> entries;
  std::string head(static_cast<size_t>(std::min<uint64_t>(fileSize, kDirectoryLimit)), '\0');
  const ssize_t n = pread(fd, head.data(), head.size(), 0);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  size_t at = 0;
  int32_t count = 0;
  if (!ReadInt32(head, at, count)) return entries;
  for (int32_t i = 0; i < count; ++i) {
    int32_t reserved = 0, offset = 0, size = 0, type = 0;
    if (!ReadInt32(head, at, reserved)) break;
    const size_t end = head.find('\0', at);
    if (end == std::string::npos) break;
    ArchiveEntry entry;
    entry.name = head.substr(at, end - at);
    at = end + 1;
    if (!ReadInt32(head, at, offset) || !ReadInt32(head, at, size) || !ReadInt32(head, at, type))
      break;
    if (offset < 0 || size < 0) continue;
    entry.offset = static_cast<uint64_t>(offset);
    entry.size = static_cast<size_t>(size);
    if (entry.offset > fileSize || entry.size > fileSize - entry.offset) continue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool ReadArchiveEntry(int fd, const ArchiveEntry& entry, std::string& bytes) {
  bytes.assign(entry.size, '\0');
  for (size_t done = 0; done < entry.size;) {
    const ssize_t n =
        pread(fd, bytes.data() + done, entry.size - done, static_cast<off_t>(entry.offset + done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
