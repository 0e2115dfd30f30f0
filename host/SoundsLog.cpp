#include "SoundsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "ArchiveDirectory.h"
#include "base/Cp1250.h"
#include "platform/Files.h"

namespace {

// The archive's entries grouped by size: a sound is compared with the few entries of its size.
std::multimap<size_t, ArchiveEntry> EntriesBySize(int fd, uint64_t fileSize) {
  std::multimap<size_t, ArchiveEntry> bySize;
  if (fd < 0) return bySize;
  for (ArchiveEntry& entry : ReadArchiveDirectory(fd, fileSize))
    bySize.emplace(entry.size, std::move(entry));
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

// A spoken text as the log quotes it: nothing in it can end the quotes or the line.
std::string QuotedSpeech(const std::string& cp1250) {
  std::string quoted = "speech: \"";
  for (const char c : Cp1250ToUtf8(cp1250)) {
    if (c == '"') {
      quoted += "\\x22";
    } else if (c == '\\') {
      quoted += "\\x5c";
    } else {
      quoted += EscapeControls(std::string_view(&c, 1));
    }
  }
  return quoted + "\"";
}

}  // namespace

std::vector<std::string> SoundsLogLines(const std::vector<platform::RecordedSound>& sounds,
                                        const std::string& archivePath) {
  std::string error;
  const int fd = platform::OpenRegularFile(archivePath, O_RDONLY, error);
  uint64_t fileSize = 0;
  if (fd >= 0) {
    struct stat st {};
    if (fstat(fd, &st) == 0) fileSize = static_cast<uint64_t>(st.st_size);
  }
  const std::multimap<size_t, ArchiveEntry> entries = EntriesBySize(fd, fileSize);

  std::vector<std::string> lines;
  for (const platform::RecordedSound& sound : sounds) {
    std::string what;
    if (!sound.speech.empty()) {
      what = QuotedSpeech(sound.speech);
      if (sound.stoppedAtMs >= 0) what += " stopped at " + std::to_string(sound.stoppedAtMs);
    } else if (!sound.fileName.empty()) {
      what = EscapeControls(sound.fileName);
    } else {
      const auto [first, last] = entries.equal_range(sound.bytes.size());
      for (auto it = first; it != last && what.empty(); ++it) {
        const ArchiveEntry& e = it->second;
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
