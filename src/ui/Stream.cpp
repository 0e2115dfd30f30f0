/*
 * Builds the exact-count and size helpers of a stream on its virtual Read, Write and Seek, and
 * implements those three over a byte vector. Reading and writing share one position, so a read
 * straight after a write starts behind the written bytes.
 */
#include "ui/Stream.h"

#include <algorithm>
#include <cstring>

// Measured by seeking to the end, so the position is saved first and put back afterwards.
long long TStream::Size() {
  const long long pos = Seek(0, TSeekOrigin::soCurrent);
  const long long size = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, long count) {
  if (count <= 0) return;
  // A short read throws only after the available bytes were copied and the position moved.
  if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, long count) {
  if (count <= 0) return;
  if (Write(buffer, count) != count) throw EWriteError("Stream write error");
}

long TMemoryStream::Read(void* buffer, long count) {
  const long long size = MemorySize();
  if (count <= 0 || position_ >= size) return 0;
  // Cut to what is left: with 10 bytes, position 8 and count 5, n is 2.
  const long n = static_cast<long>(std::min<long long>(count, size - position_));
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

long TMemoryStream::Write(const void* buffer, long count) {
  if (count <= 0) return 0;
  const long long end = position_ + count;
  if (end > MemorySize()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

long long TMemoryStream::Seek(long long offset, TSeekOrigin origin) {
  long long base = 0;
  switch (origin) {
    case TSeekOrigin::soBeginning:
      base = 0;
      break;
    case TSeekOrigin::soCurrent:
      base = position_;
      break;
    case TSeekOrigin::soEnd:
      base = MemorySize();
      break;
  }
  // A position before the start is meaningless; one past the end is allowed (a later write
  // fills the gap with zeros, a read there reads nothing).
  position_ = std::max(0LL, base + offset);
  return position_;
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::SetSize(long long size) {
  data_.resize(static_cast<size_t>(std::max(0LL, size)));
  // Shrinking pulls the position back to the new end; growing leaves it alone.
  if (position_ > MemorySize()) position_ = MemorySize();
}
