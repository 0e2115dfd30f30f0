#include "material/Resdatfile.h"

#include <algorithm>
#include <filesystem>

#include "base/Cp1250.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "ui/Graphics.h"
#include "ui/Image.h"

std::string ArchivePath() { return platform::ExecutableFolder() + "/yvk_Quendilorovex.dat"; }

RESDATFILE::RESDATFILE(const std::string& path) : path(path) {
  // A folder opens for reading on this platform but yields no bytes; it is no archive.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    status = -1;
    return;
  }
  file.open(path, std::ios::binary | std::ios::in);
  if (!file.is_open()) {
    status = -1;
    return;
  }
  file.seekg(0, std::ios::end);
  std::streamoff end = file.tellg();
  fileSize = end > 0 ? static_cast<int64_t>(end) : 0;

  // One read of at most the directory limit; the directory must lie within it.
  std::vector<uint8_t> scratch(
      static_cast<size_t>(std::min<int64_t>(fileSize, kDirectoryReadLimit)));
  file.clear();
  file.seekg(0, std::ios::beg);
  file.read(reinterpret_cast<char*>(scratch.data()), static_cast<std::streamsize>(scratch.size()));
  scratch.resize(static_cast<size_t>(std::max<std::streamsize>(file.gcount(), 0)));
  ParsedDirectory directory = ParseDirectory(scratch);
  entries = std::move(directory.entries);
  directoryComplete = directory.complete;

  soundBuffer = std::make_unique<std::vector<uint8_t>>();
}

RESDATFILE::~RESDATFILE() {
  // The system may still be reading an asynchronous sound out of soundBuffer; it must stop
  // before the buffer is freed.
  if (asyncSoundStarted && platform::HasBackend()) platform::CurrentBackend().StopSound();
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
  if (length == 0 || !file.is_open()) return 0;
  // The position is never kept between reads: another read may have moved it.
  file.clear();
  file.seekg(entries[static_cast<size_t>(index)].offset, std::ios::beg);
  file.read(static_cast<char*>(dest), static_cast<std::streamsize>(length));
  return std::max<int64_t>(file.gcount(), 0);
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
