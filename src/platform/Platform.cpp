#include "platform/Platform.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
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

WaveCheck CheckWave(const uint8_t* data, size_t size) {
  auto refuse = [](std::string why) { return WaveCheck{-1, std::move(why)}; };
  if (data == nullptr || size < 12) return refuse("too short for a wave header");
  if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return refuse("not a RIFF/WAVE image");
  // The RIFF size may claim more than we were given; never look past what we have.
  size_t end = static_cast<size_t>(ReadU32(data + 4)) + 8;
  if (end > size || end < 12) end = size;

  bool haveFormat = false;
  uint64_t byteRate = 0;
  size_t pos = 12;
  while (end - pos >= 8) {
    const uint8_t* chunk = data + pos;
    const uint32_t chunkSize = ReadU32(chunk + 4);
    const size_t bodyStart = pos + 8;
    const size_t available = end - bodyStart;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || available < 16) return refuse("format chunk cut short");
      const uint8_t* fmt = data + bodyStart;
      const uint16_t formatTag = ReadU16(fmt);
      const uint64_t channels = ReadU16(fmt + 2);
      const uint64_t sampleRate = ReadU32(fmt + 4);
      byteRate = ReadU32(fmt + 8);
      const uint64_t blockAlign = ReadU16(fmt + 12);
      const uint64_t bitsPerSample = ReadU16(fmt + 14);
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
