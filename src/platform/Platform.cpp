#include "platform/Platform.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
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

// Huge pages are 2 MB on this platform. A frame of at least that much is placed on their
// boundaries, so that the kernel can back it with them; its length is rounded up to a whole
// huge page when that wastes little (a 1920 x 1080 frame takes 94 KB more and is all huge
// pages), and otherwise its last part stays in ordinary pages (1024 x 768: one huge page and a
// megabyte of ordinary ones, rather than a megabyte more).
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPage = 4096;

size_t MappedLength(size_t bytes) {
  const size_t up = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (up - bytes <= bytes / 8) return up;
  return (bytes + kPage - 1) / kPage * kPage;
}

void* AllocateFrameBytes(size_t bytes) {
  if (bytes < kHugePage) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  const size_t length = MappedLength(bytes);
  void* p =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Keep only the aligned part of what was mapped: one huge page more than needed was asked
  // for, so that whatever lies before the first boundary and after the end can go back.
  char* base = static_cast<char*>(p);
  const size_t lead = (kHugePage - reinterpret_cast<uintptr_t>(base) % kHugePage) % kHugePage;
  char* aligned = base + lead;
  if (lead > 0) munmap(base, lead);
  munmap(aligned + length, kHugePage - lead);
  // Only advice: where the kernel has no huge pages to give, ordinary ones serve.
  madvise(aligned, length / kHugePage * kHugePage, MADV_HUGEPAGE);
  return aligned;
}

void FreeFrameBytes(void* p, size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kHugePage) {
    std::free(p);
    return;
  }
  munmap(p, MappedLength(bytes));
}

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

namespace {

// A PNG is written with zlib directly: the picture library's row-at-a-time path cost half as
// much again as the compression itself, and a screenshot is taken at every test and every
// headless first frame.

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// Rows [top, bottom) of a frame, filtered and compressed as one piece of the picture's single
// deflate stream. Pieces are compressed side by side and joined: each but the last ends on a
// byte boundary with a sync flush, which leaves the joined stream valid. Everything a piece
// needs is allocated before the threads start (Prepare), so that a helper thread allocates
// nothing: the C library would give each one a heap of its own, costing time and memory.
struct Stripe {
  static constexpr int kRowsAtOnce = 8;

  int top = 0;
  int bottom = 0;
  bool last = false;
  z_stream z{};
  bool started = false;
  std::vector<uint8_t> rows;       // kRowsAtOnce filtered rows
  std::unique_ptr<uint8_t[]> out;  // room for the piece however badly it packs
  size_t outSize = 0;
  size_t outUsed = 0;
  uLong adler = 1;
  size_t inputBytes = 0;
  bool ok = false;

  Stripe() = default;
  Stripe(const Stripe&) = delete;
  Stripe& operator=(const Stripe&) = delete;
  ~Stripe() {
    if (started) deflateEnd(&z);
  }
};

// The fastest level: a screen of flat colours, filtered against the row above, is mostly zeros
// and still packs tightly. Filtered rows need no long window to refer back to, so a small
// window and hash (32 KB in all instead of 256 KB) pack as well and as fast.
constexpr int kWindowBits = 12;
constexpr int kMemLevel = 5;

bool Prepare(const Frame& frame, Stripe& stripe) {
  const size_t rowBytes = static_cast<size_t>(frame.width) * 3 + 1;
  if (deflateInit2(&stripe.z, 1, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  stripe.started = true;
  stripe.rows.resize(rowBytes * Stripe::kRowsAtOnce);
  // Only what is written of it is ever given memory by the kernel.
  stripe.outSize =
      deflateBound(&stripe.z, rowBytes * static_cast<size_t>(stripe.bottom - stripe.top)) + 16;
  stripe.out.reset(new uint8_t[stripe.outSize]);
  return true;
}

// Adds a row that repeats the row above to the checksum: the "up" filter's 2 and then zeros,
// which leave the first sum as it is and add it to the second once per zero.
uLong AdlerOfRepeatedRow(uLong adler, size_t rowBytes) {
  constexpr uint64_t kBase = 65521;
  uint64_t a = adler & 0xFFFF;
  uint64_t b = (adler >> 16) & 0xFFFF;
  a = (a + 2) % kBase;
  b = (b + a) % kBase;
  b = (b + (rowBytes - 1) % kBase * a) % kBase;
  return static_cast<uLong>((b << 16) | a);
}

void CompressStripe(const Frame& frame, Stripe& stripe) {
  const size_t rowBytes = static_cast<size_t>(frame.width) * 3 + 1;
  const size_t pixelBytes = static_cast<size_t>(frame.width) * sizeof(uint32_t);
  z_stream& z = stripe.z;
  bool ok = true;
  for (int y = stripe.top; y < stripe.bottom && ok; y += Stripe::kRowsAtOnce) {
    const int n = std::min(Stripe::kRowsAtOnce, stripe.bottom - y);
    for (int r = 0; r < n; ++r) {
      const uint32_t* pixel = frame.pixels.data() + static_cast<size_t>(y + r) * frame.width;
      uint8_t* row = stripe.rows.data() + rowBytes * r;
      if (y + r == 0) {
        row[0] = 0;  // no filter: there is no row above
        for (int x = 0; x < frame.width; ++x) {
          row[1 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 16);
          row[2 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 8);
          row[3 + 3 * x] = static_cast<uint8_t>(pixel[x]);
        }
        stripe.adler = adler32(stripe.adler, row, static_cast<uInt>(rowBytes));
        continue;
      }
      // The "up" filter: each byte less the one above it, so rows that repeat are zeros. Most
      // rows of a screen repeat the one above; they are known to be zeros at once, and so is
      // what they add to the checksum.
      const uint32_t* above = pixel - frame.width;
      row[0] = 2;
      if (std::memcmp(pixel, above, pixelBytes) == 0) {
        std::memset(row + 1, 0, rowBytes - 1);
        stripe.adler = AdlerOfRepeatedRow(stripe.adler, rowBytes);
        continue;
      }
      for (int x = 0; x < frame.width; ++x) {
        row[1 + 3 * x] = static_cast<uint8_t>((pixel[x] >> 16) - (above[x] >> 16));
        row[2 + 3 * x] = static_cast<uint8_t>((pixel[x] >> 8) - (above[x] >> 8));
        row[3 + 3 * x] = static_cast<uint8_t>(pixel[x] - above[x]);
      }
      stripe.adler = adler32(stripe.adler, row, static_cast<uInt>(rowBytes));
    }
    const size_t bytes = rowBytes * static_cast<size_t>(n);
    stripe.inputBytes += bytes;
    const bool end = y + n >= stripe.bottom;
    z.next_in = stripe.rows.data();
    z.avail_in = static_cast<uInt>(bytes);
    const int flush = !end ? Z_NO_FLUSH : stripe.last ? Z_FINISH : Z_SYNC_FLUSH;
    z.next_out = stripe.out.get() + stripe.outUsed;
    z.avail_out = static_cast<uInt>(stripe.outSize - stripe.outUsed);
    const int status = deflate(&z, flush);
    stripe.outUsed = stripe.outSize - z.avail_out;
    // The room is the bound for the whole piece: all input is taken, and a finish ends it.
    if (status == Z_STREAM_ERROR || z.avail_in != 0 ||
        (flush == Z_FINISH && status != Z_STREAM_END))
      ok = false;
  }
  stripe.ok = ok;
}

// A full screen is cut into a few stripes compressed on as many threads; small frames are
// not worth a thread.
int StripeCount(const Frame& frame) {
  constexpr int kMinRows = 256;
  constexpr int kMaxStripes = 4;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(std::min(cores, frame.height / kMinRows), 1, kMaxStripes);
}

void WriteChunk(std::FILE* file, const char* type, const std::vector<uint8_t>& data, bool& ok) {
  std::vector<uint8_t> head;
  PutU32(head, static_cast<uint32_t>(data.size()));
  head.insert(head.end(), type, type + 4);
  uLong crc = crc32(0, head.data() + 4, 4);
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  std::vector<uint8_t> tail;
  PutU32(tail, static_cast<uint32_t>(crc));
  ok = ok && std::fwrite(head.data(), 1, head.size(), file) == head.size() &&
       (data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size()) &&
       std::fwrite(tail.data(), 1, tail.size(), file) == tail.size();
}

}  // namespace

bool SavePng(const Frame& frame, const std::string& path) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() < static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height))
    return false;
  const int count = StripeCount(frame);
  std::vector<Stripe> stripes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    stripes[i].top = frame.height * i / count;
    stripes[i].bottom = frame.height * (i + 1) / count;
    stripes[i].last = i == count - 1;
  }
  for (Stripe& stripe : stripes)
    if (!Prepare(frame, stripe)) return false;
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < stripes.size(); ++i) {
    try {
      helpers.emplace_back(CompressStripe, std::cref(frame), std::ref(stripes[i]));
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest is compressed here
    }
  }
  CompressStripe(frame, stripes[0]);
  for (std::thread& helper : helpers) helper.join();
  for (size_t i = helpers.size() + 1; i < stripes.size(); ++i) CompressStripe(frame, stripes[i]);

  // One IDAT: the zlib header, the stripes' pieces and the checksum of all the rows.
  std::vector<uint8_t> data{0x78, 0x01};
  uLong adler = 1;
  bool ok = true;
  for (const Stripe& stripe : stripes) {
    ok = ok && stripe.ok;
    data.insert(data.end(), stripe.out.get(), stripe.out.get() + stripe.outUsed);
    adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(stripe.inputBytes));
  }
  if (!ok) return false;
  PutU32(data, static_cast<uint32_t>(adler));
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(frame.width));
  PutU32(header, static_cast<uint32_t>(frame.height));
  // Eight bits a channel, RGB (frames are opaque), deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, 2, 0, 0, 0});

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool saved = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature;
  WriteChunk(file, "IHDR", header, saved);
  WriteChunk(file, "IDAT", data, saved);
  WriteChunk(file, "IEND", {}, saved);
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
