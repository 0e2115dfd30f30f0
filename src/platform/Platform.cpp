#include "platform/Platform.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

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
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Frames are opaque, so three bytes a pixel; the row is converted here, once for each row.
  std::vector<png_byte> row(static_cast<size_t>(frame.width) * 3);
  bool saved = false;
  // The library reports a failure (a full disk) by jumping back here.
  if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are for looking at and comparing, not for keeping: the fastest compression
    // with one cheap filter is several times faster than the default, and screens of flat
    // colours still pack tightly.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y) {
      const uint32_t* pixel = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
      for (int x = 0; x < frame.width; ++x) {
        row[static_cast<size_t>(x) * 3] = static_cast<png_byte>(pixel[x] >> 16);
        row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>(pixel[x] >> 8);
        row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel[x]);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    saved = true;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) saved = false;
  // Half a picture is no picture.
  if (!saved) std::remove(path.c_str());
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
