#pragma once
// Byte streams: the abstract TStream and TMemoryStream, which owns a growable buffer.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/SysUtils.h"

// A stream that could not deliver or take the bytes that were asked for.
class EReadError : public Exception {
 public:
  using Exception::Exception;
};
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes; returns how many were read.
  virtual long Read(void* buffer, long count) = 0;
  virtual long Write(const void* buffer, long count) = 0;
  virtual long long Seek(long long offset, TSeekOrigin origin) = 0;
  long long Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(long long pos) { Seek(pos, TSeekOrigin::soBeginning); }
  long long Size();
  // Reads exactly count bytes or throws EReadError.
  void ReadBuffer(void* buffer, long count);
  void WriteBuffer(const void* buffer, long count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  long Read(void* buffer, long count) override;
  long Write(const void* buffer, long count) override;
  long long Seek(long long offset, TSeekOrigin origin) override;
  void Clear();
  void SetSize(long long size);
  const uint8_t* Memory() const { return data_.data(); }
  uint8_t* Memory() { return data_.data(); }
  long long MemorySize() const { return static_cast<long long>(data_.size()); }

 private:
  std::vector<uint8_t> data_;
  long long position_ = 0;
};
