#include "material/Resdatfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/Cp1250.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "ui/Graphics.h"
#include "ui/Image.h"

std::string ArchivePath() { return platform::ProgramFile("yvk_Quendilorovex.dat"); }

RESDATFILE::RESDATFILE(const std::string& path) : path(path) {
  // Only a regular file is an archive: a folder yields no bytes, and a FIFO would hold the
  // program in the open until something wrote into it.
  fd = platform::OpenRegularFile(path, O_RDONLY, error);
  if (fd < 0) {
    status = -1;
    return;
  }
  struct stat st {};
  fileSize = fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;

  // One read of at most the directory limit; the directory must lie within it.
  std::vector<uint8_t> scratch(
      static_cast<size_t>(std::min<int64_t>(fileSize, kDirectoryReadLimit)));
  scratch.resize(static_cast<size_t>(ReadAt(0, scratch.data(), scratch.size())));
  ParsedDirectory directory = ParseDirectory(scratch);
  entries = std::move(directory.entries);
  directoryComplete = directory.complete;

  soundBuffer = std::make_unique<std::vector<uint8_t>>();
}

int64_t RESDATFILE::ReadAt(int64_t offset, void* dest, size_t length) const {
  size_t done = 0;
  while (done < length) {
    const ssize_t n = pread(fd, static_cast<char*>(dest) + done, length - done,
                            static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

RESDATFILE::~RESDATFILE() {
  // The system may still be reading an asynchronous sound out of soundBuffer; it must stop
  // before the buffer is freed.
  if (asyncSoundStarted && platform::HasBackend()) platform::CurrentBackend().StopSound();
  if (fd >= 0) close(fd);
}

int RESDATFILE::FindEntry(const std::string& name) const {
  std::string query = LowerCase(name);
  size_t lo = 0;
  size_t hi = entries.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int order = entries[mid].name.compare(query);
    if (order == 0) return static_cast<int>(mid);
    if (order > 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

int64_t RESDATFILE::AvailableBytes(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return 0;
  const FILEENTRY& entry = entries[static_cast<size_t>(index)];
  return AvailableEntryBytes(entry.offset, entry.size, fileSize);
}

int64_t RESDATFILE::ReadEntry(int index, void* dest) {
  int64_t length = AvailableBytes(index);
  if (length == 0 || fd < 0) return 0;
  // Every read names its position: no position is kept between reads.
  return ReadAt(entries[static_cast<size_t>(index)].offset, dest, static_cast<size_t>(length));
}

namespace {

// Puts the bitmap decoded from `bytes` into the image's picture, or an empty bitmap when the
// bytes do not decode; the decoder's error goes no further.
int DecodeIntoImage(const uint8_t* bytes, size_t size, TImage* image) {
  TBitmap bitmap;
  try {
    bitmap.LoadFromBytes(bytes, size);
  } catch (const std::exception&) {
    image->Picture()->Clear();
    return 0;
  }
  image->Picture()->Assign(bitmap);
  return 1;
}

}  // namespace

int RESDATFILE::LoadImageEntry(int index, TImage* image) {
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return -1;
  if (image == nullptr) return 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(AvailableBytes(index)));
  bytes.resize(static_cast<size_t>(ReadEntry(index, bytes.data())));
  return DecodeIntoImage(bytes.data(), bytes.size(), image);
}

int RESDATFILE::LoadImage(const std::string& name, TImage* image, bool fromDisk) {
  if (!fromDisk) {
    int index = FindEntry(name);
    if (index < 0) return -1;
    return LoadImageEntry(index, image);
  }
  std::string bytes;
  if (!platform::FileExists(name) || !platform::ReadWholeFile(name, bytes)) return -1;
  if (image == nullptr) return 0;
  return DecodeIntoImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

int RESDATFILE::PlayWaveEntry(int index, int flags) {
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return -1;
  if (!soundBuffer || !platform::HasBackend()) return 0;
  platform::Backend& backend = platform::CurrentBackend();
  // An asynchronous sound reads soundBuffer while it plays, so it is stopped before the
  // buffer is refilled.
  backend.StopSound();
  asyncSoundStarted = false;
  soundBuffer->resize(static_cast<size_t>(AvailableBytes(index)));
  int64_t read = ReadEntry(index, soundBuffer->data());
  soundBuffer->resize(static_cast<size_t>(read));
  platform::SoundMode mode =
      (flags & SND_ASYNC) != 0 ? platform::SoundMode::Async : platform::SoundMode::Sync;
  bool played = backend.PlaySoundMemory(soundBuffer->data(), static_cast<size_t>(read), mode);
  asyncSoundStarted = played && mode == platform::SoundMode::Async;
  if (!played) {
    // The training goes on without the sound; whoever runs it learns once per play why.
    const platform::WaveCheck wave =
        platform::CheckWave(soundBuffer->data(), static_cast<size_t>(read));
    if (!wave.refusal.empty()) {
      std::fprintf(stderr, "Sound \"%s\" of %s not played: %s.\n",
                   EscapeControls(Cp1250ToUtf8(entries[static_cast<size_t>(index)].name)).c_str(),
                   EscapeControls(path).c_str(), wave.refusal.c_str());
    }
  }
  return played ? 1 : 0;
}

int RESDATFILE::PlayWave(const std::string& name, int flags, bool fromDisk) {
  if (!fromDisk) {
    int index = FindEntry(name);
    if (index < 0) return -1;
    return PlayWaveEntry(index, flags);
  }
  if (!platform::HasBackend()) return -1;
  platform::SoundMode mode =
      (flags & SND_ASYNC) != 0 ? platform::SoundMode::Async : platform::SoundMode::Sync;
  return platform::CurrentBackend().PlaySoundFile(name, mode) ? 1 : -1;
}

memistream::memistream(RESDATFILE& archive, const std::string& name, bool fromDisk)
    : stream(&streamBuffer) {
  if (fromDisk) {
    std::string bytes;
    if (platform::ReadWholeFile(name, bytes)) {
      // One byte longer than the file, with a NUL behind the file's bytes that the stream
      // does not cover.
      buffer.assign(bytes.begin(), bytes.end());
      buffer.push_back('\0');
      size = static_cast<int32_t>(bytes.size());
      streamBuffer.Reset(buffer.data(), static_cast<size_t>(size));
      return;
    }
  } else {
    int index = archive.FindEntry(name);
    if (index >= 0) {
      buffer.resize(static_cast<size_t>(archive.AvailableBytes(index)));
      int64_t read = archive.ReadEntry(index, buffer.data());
      // An entry reaching past the end of the file gives only the bytes that exist.
      buffer.resize(static_cast<size_t>(read));
      size = static_cast<int32_t>(read);
      streamBuffer.Reset(buffer.data(), buffer.size());
      return;
    }
  }
  buffer.assign(1, '\0');
  size = 1;
  streamBuffer.Reset(buffer.data(), buffer.size());
}

memistream::ByteStreamBuf::pos_type memistream::ByteStreamBuf::seekoff(
    off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) {
  if ((which & std::ios_base::in) == 0) return pos_type(off_type(-1));
  off_type base = 0;
  if (dir == std::ios_base::cur) base = gptr() - eback();
  if (dir == std::ios_base::end) base = egptr() - eback();
  off_type target = base + off;
  if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
  setg(eback(), eback() + target, egptr());
  return pos_type(target);
}

memistream::ByteStreamBuf::pos_type memistream::ByteStreamBuf::seekpos(
    pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}
