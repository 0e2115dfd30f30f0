#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Bytes.h"

namespace platform {

namespace {

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

}  // namespace

FramePixels::FramePixels(const FramePixels& other) {
  Reserve(other.size_);
  if (size_ > 0) std::memcpy(data_, other.data_, size_ * sizeof(uint32_t));
}

FramePixels& FramePixels::operator=(const FramePixels& other) {
  if (this == &other) return *this;
  Reserve(other.size_);
  if (size_ > 0) std::memcpy(data_, other.data_, size_ * sizeof(uint32_t));
  return *this;
}

FramePixels::FramePixels(FramePixels&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      owned_(std::exchange(other.owned_, false)) {}

FramePixels& FramePixels::operator=(FramePixels&& other) noexcept {
  if (this == &other) return *this;
  Release();
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  owned_ = std::exchange(other.owned_, false);
  return *this;
}

FramePixels::~FramePixels() { Release(); }

void FramePixels::Release() {
  if (owned_) FreeFrameBytes(data_, size_ * sizeof(uint32_t));
  data_ = nullptr;
  size_ = 0;
  owned_ = false;
}

void FramePixels::Reserve(size_t n) {
  if (owned_ && n == size_) return;
  Release();
  if (n == 0) return;
  data_ = static_cast<uint32_t*>(AllocateFrameBytes(n * sizeof(uint32_t)));
  size_ = n;
  owned_ = true;
}

void FramePixels::assign(size_t n, uint32_t value) {
  Reserve(n);
  std::fill_n(data_, n, value);
}

void FramePixels::resize(size_t n) {
  if (owned_ && n == size_) return;
  FramePixels grown;
  grown.Reserve(n);
  const size_t kept = std::min(n, size_);
  if (kept > 0) std::memcpy(grown.data_, data_, kept * sizeof(uint32_t));
  std::fill(grown.data_ + kept, grown.data_ + n, 0u);
  *this = std::move(grown);
}

void FramePixels::Borrow(uint32_t* pixels, size_t n) {
  Release();
  data_ = pixels;
  size_ = n;
}

bool operator==(const FramePixels& a, const FramePixels& b) {
  return a.size_ == b.size_ &&
         (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(uint32_t)) == 0);
}

Backend& CurrentBackend() {
  // Calling without a backend is a programming error in the host or a test; say so instead
  // of dereferencing null.
  if (!Installed()) throw std::logic_error("no platform backend installed");
  return *Installed();
}

bool HasBackend() { return Installed() != nullptr; }

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

std::unique_ptr<Backend> ReleaseBackend() { return std::move(Installed()); }

WaveCheck CheckWave(const uint8_t* data, size_t size) {
  auto refuse = [](std::string why) { return WaveCheck{-1, std::move(why)}; };
  if (data == nullptr || size < 12) return refuse("too short for a wave header");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return refuse("not a RIFF/WAVE image");
  // The RIFF size may claim more than we were given; never look past what we have.
  size_t end = static_cast<size_t>(ReadLe32(data + 4)) + 8;
  if (end > size || end < 12) end = size;

  bool haveFormat = false;
  uint64_t byteRate = 0;
  size_t pos = 12;
  while (end - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = ReadLe32(chunk + 4);
    const size_t bodyStart = pos + 8;
    const size_t available = end - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return refuse("format chunk cut short");
      const uint8_t* fmt = data + bodyStart;
      const uint16_t formatTag = ReadLe16(fmt);
      const uint64_t channels = ReadLe16(fmt + 2);
      const uint64_t sampleRate = ReadLe32(fmt + 4);
      byteRate = ReadLe32(fmt + 8);
      const uint64_t blockAlign = ReadLe16(fmt + 12);
      const uint64_t bitsPerSample = ReadLe16(fmt + 14);
      if (formatTag != 1) return refuse("not PCM (format " + std::to_string(formatTag) + ")");
      if (channels != 1 && channels != 2)
        return refuse(std::to_string(channels) + " channels (1 or 2 play)");
      if (bitsPerSample != 8 && bitsPerSample != 16)
        return refuse(std::to_string(bitsPerSample) + " bits per sample (8 or 16 play)");
      // No real wave has a rate outside this range; one far outside it either divides by
      // nothing or asks the converter for gigabytes.
      if (sampleRate < kMinWaveSampleRate || sampleRate > kMaxWaveSampleRate)
        return refuse("sample rate " + std::to_string(sampleRate) + " Hz outside " +
                      std::to_string(kMinWaveSampleRate) + " to " +
                      std::to_string(kMaxWaveSampleRate) + " Hz");
      // All in 64 bits: the header's fields must agree with each other exactly.
      if (blockAlign != channels * bitsPerSample / 8 || byteRate != sampleRate * blockAlign)
        return refuse("block align " + std::to_string(blockAlign) + " and byte rate " +
                      std::to_string(byteRate) + " disagree with " + std::to_string(channels) +
                      " channels of " + std::to_string(bitsPerSample) + " bits at " +
                      std::to_string(sampleRate) + " Hz");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return refuse("data before the format chunk");
      // A data chunk cut short by the end of the image plays what is there.
      const uint64_t bytes = chunkSize < available ? chunkSize : available;
      const uint64_t ms = bytes * 1000 / byteRate;
      if (ms > static_cast<uint64_t>(kMaxWaveMs))
        return refuse("lasts " + std::to_string(ms / 1000) + " s, longer than the " +
                      std::to_string(kMaxWaveMs / 1000) + " s a sound may last");
      return WaveCheck{static_cast<int64_t>(ms), {}};
    }
    if (chunkSize > available) return refuse("a chunk runs past the end of the image");
    // Chunks are padded to an even size.
    const size_t advance = 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    if (advance > end - pos) break;
    pos += advance;
  }
  return refuse("no data chunk");
}

int64_t WaveDurationMs(const uint8_t* data, size_t size) {
  return CheckWave(data, size).durationMs;
}

}  // namespace platform
