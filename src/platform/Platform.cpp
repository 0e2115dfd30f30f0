#include "platform/Platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

Backend& CurrentBackend() {
  // Calling without a backend is a programming error in the host or a test; say so instead
  // of dereferencing null.
  if (!Installed()) throw std::logic_error("no platform backend installed");
  return *Installed();
}

bool HasBackend() { return Installed() != nullptr; }

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }

std::unique_ptr<Backend> ReleaseBackend() { return std::move(Installed()); }

bool SavePng(const Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
    return false;
  // The surface only borrows the pixels; SDL does not write into them while saving.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(frame.pixels.data()), frame.width, frame.height, 32, frame.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

int64_t WaveDurationMs(const uint8_t* data, size_t size) {
  if (data == nullptr || size < 12) return -1;
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return -1;
  // The RIFF size may claim more than we were given; never look past what we have.
  size_t end = static_cast<size_t>(ReadU32(data + 4)) + 8;
  if (end > size || end < 12) end = size;

  bool haveFormat = false;
  uint16_t channels = 0, bitsPerSample = 0;
  uint32_t byteRate = 0;
  size_t pos = 12;
  while (end - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = ReadU32(chunk + 4);
    const size_t bodyStart = pos + 8;
    const size_t available = end - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return -1;
      const uint8_t* fmt = data + bodyStart;
      const uint16_t formatTag = ReadU16(fmt);
      channels = ReadU16(fmt + 2);
      byteRate = ReadU32(fmt + 8);
      const uint16_t blockAlign = ReadU16(fmt + 12);
      bitsPerSample = ReadU16(fmt + 14);
      const uint32_t sampleRate = ReadU32(fmt + 4);
      if (formatTag != 1) return -1;
      if (channels != 1 && channels != 2) return -1;
      if (bitsPerSample != 8 && bitsPerSample != 16) return -1;
      if (sampleRate == 0 || byteRate != sampleRate * blockAlign ||
          blockAlign != channels * bitsPerSample / 8)
        return -1;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return -1;
      // A data chunk cut short by the end of the image plays what is there.
      const uint64_t bytes = chunkSize < available ? chunkSize : available;
      return static_cast<int64_t>(bytes * 1000 / byteRate);
    }
    if (chunkSize > available) return -1;
    // Chunks are padded to an even size.
    const size_t advance = 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    if (advance > end - pos) break;
    pos += advance;
  }
  return -1;
}

}  // namespace platform
