#pragma once
// The resource archive reader. Every picture, sound and text of the exercise is packed into
// one archive file; the reader opens it once, keeps the file open for its whole life, holds
// the directory in memory sorted by name and serves entries as pictures, wave sounds played
// from memory, and input streams over an entry's bytes.

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "material/ResdatDirectory.h"

class TImage;

// The flags of PlayWave and PlayWaveEntry: play to the end, or start and return at once.
constexpr int SND_SYNC = 0x0000;
constexpr int SND_ASYNC = 0x0001;

// The archive's place: the folder of the host program's executable, unless the host named
// another archive file before it initialised the module (platform::SetProgramFile).
std::string ArchivePath();

class RESDATFILE {
 public:
  // Never throws for a missing or unreadable file; status is -1 then and the directory empty.
  explicit RESDATFILE(const std::string& path);
  ~RESDATFILE();
  RESDATFILE(const RESDATFILE&) = delete;
  RESDATFILE& operator=(const RESDATFILE&) = delete;

  // Index of the entry called `name` (compared after lower-casing both sides), or -1.
  int FindEntry(const std::string& name) const;

  // Replaces the picture of `image` by the Windows bitmap in entry `index`: 1 when it decoded,
  // 0 when it did not (the picture is then an empty bitmap), -1 for an index outside the
  // directory. Every entry is decoded as a bitmap, whatever its stored type.
  int LoadImageEntry(int index, TImage* image);
  // fromDisk false: the entry `name`, -1 when the archive has none. fromDisk true: `name` is a
  // bitmap file path, -1 when there is no such file.
  int LoadImage(const std::string& name, TImage* image, bool fromDisk);

  // Plays an entry as a wave sound from memory; flags are SND_SYNC or SND_ASYNC. Returns the
  // player's result (1 started or played, 0 not), or -1 for an index outside the directory.
  int PlayWaveEntry(int index, int flags);
  // fromDisk false: the entry `name`, -1 when the archive has none. fromDisk true: `name` is a
  // wave file path, -1 when it could not be played.
  int PlayWave(const std::string& name, int flags, bool fromDisk);

  // Copies into `dest` the bytes of entry `index` that exist in the file, seeking first.
  // Returns how many were copied; `dest` must hold AvailableBytes(index) bytes.
  int64_t ReadEntry(int index, void* dest);
  // How many of the entry's bytes lie inside the file: its size, unless the entry reaches
  // past the end of the file (a damaged archive), or 0 for an index outside the directory.
  int64_t AvailableBytes(int index) const;

  std::string path;
  std::vector<FILEENTRY> entries;
  int fd = -1;         // the archive file, open for reading from construction to destruction
  int32_t status = 0;  // 0 opened, -1 could not be opened
  std::string error;   // why it could not be opened (the system's words), when status is -1
  // The one buffer every sound of this reader is loaded into, made only when the file was
  // opened. It is only resized, so after the longest sound no sound allocates.
  std::unique_ptr<std::vector<uint8_t>> soundBuffer;
  int64_t fileSize = 0;           // measured at opening
  bool directoryComplete = true;  // false when the directory was damaged

 private:
  // Reads up to `length` bytes at `offset`; returns how many there were.
  int64_t ReadAt(int64_t offset, void* dest, size_t length) const;
  // Set when this reader started an asynchronous sound, which may still be reading from
  // soundBuffer: the destructor stops it before the buffer goes.
  bool asyncSoundStarted = false;
};

// An input stream over one entry of the archive (or one disk file). It owns its bytes.
class memistream {
 public:
  // fromDisk false: the entry `name` of `archive`; fromDisk true: the disk file `name`. A
  // missing entry or file gives a stream over a single NUL byte.
  memistream(RESDATFILE& archive, const std::string& name, bool fromDisk);
  memistream(const memistream&) = delete;
  memistream& operator=(const memistream&) = delete;

  std::vector<char> buffer;
  int32_t size = 0;  // the number of bytes the stream covers

 private:
  // A read-only stream buffer over bytes it does not own.
  class ByteStreamBuf : public std::streambuf {
   public:
    void Reset(char* data, size_t length) { setg(data, data, data + length); }

   protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
  };
  ByteStreamBuf streamBuffer;

 public:
  std::istream stream;
};
