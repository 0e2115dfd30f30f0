// Screenshots as PNG files, written with zlib directly: the picture library's row-at-a-time path
// cost half as much again as the compression itself, and a screenshot is taken at every test
// and every headless first frame.

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace platform {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The fastest level: a screen of flat colours, filtered against the row above, is mostly zeros
// and still packs tightly. Filtered rows need no long window to refer back to, so a small
// window and hash (32 KB in all instead of 256 KB) pack as well and as fast.
constexpr int kWindowBits = 12;
constexpr int kMemLevel = 5;
constexpr int kRowsAtOnce = 8;

// Rows [top, bottom) of a frame, filtered and compressed as one piece of the picture's single
// deflate stream, by a compressor started afresh for it. Pieces are compressed side by side
// and joined: each but the last ends on a byte boundary with a sync flush, which leaves the
// joined stream valid.
struct Piece {
  int top = 0;
  int bottom = 0;
  bool last = false;
  std::unique_ptr<uint8_t[]> out;  // room for the piece however badly it packs
  size_t outSize = 0;
  size_t outUsed = 0;
  uLong adler = 1;
  size_t inputBytes = 0;
  bool ok = false;
};

// What one thread compresses with, piece after piece. Everything is allocated before the
// threads start, so that a helper thread allocates nothing: the C library would give each one
// a heap of its own, costing time and memory.
struct Compressor {
  z_stream z{};
  bool started = false;
  std::vector<uint8_t> rows;  // kRowsAtOnce filtered rows

  Compressor() = default;
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
  ~Compressor() {
    if (started) deflateEnd(&z);
  }
  bool Start(const Frame& frame) {
    if (deflateInit2(&z, 1, Z_DEFLATED, -kWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      return false;
    started = true;
    rows.resize((static_cast<size_t>(frame.width) * 3 + 1) * kRowsAtOnce);
    return true;
  }
};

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

// Filters a row into `row` (the "up" filter, or none for the first row) and adds it to the
// checksum. Most rows of a screen repeat the one above; they are known to be zeros at once,
// and so is what they add to the checksum.
void FilterRow(const Frame& frame, int y, uint8_t* row, size_t rowBytes, uLong& adler) {
  const uint32_t* pixel = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
  if (y == 0) {
    row[0] = 0;
    for (int x = 0; x < frame.width; ++x) {
      row[1 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 16);
      row[2 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 8);
      row[3 + 3 * x] = static_cast<uint8_t>(pixel[x]);
    }
    adler = adler32(adler, row, static_cast<uInt>(rowBytes));
    return;
  }
  // Each byte less the one above it, so rows that repeat are zeros.
  const uint32_t* above = pixel - frame.width;
  row[0] = 2;
  if (std::memcmp(pixel, above, static_cast<size_t>(frame.width) * sizeof(uint32_t)) == 0) {
    std::memset(row + 1, 0, rowBytes - 1);
    adler = AdlerOfRepeatedRow(adler, rowBytes);
    return;
  }
  for (int x = 0; x < frame.width; ++x) {
    row[1 + 3 * x] = static_cast<uint8_t>((pixel[x] >> 16) - (above[x] >> 16));
    row[2 + 3 * x] = static_cast<uint8_t>((pixel[x] >> 8) - (above[x] >> 8));
    row[3 + 3 * x] = static_cast<uint8_t>(pixel[x] - above[x]);
  }
  adler = adler32(adler, row, static_cast<uInt>(rowBytes));
}

void CompressPiece(const Frame& frame, Compressor& c, Piece& piece) {
  const size_t rowBytes = static_cast<size_t>(frame.width) * 3 + 1;
  z_stream& z = c.z;
  if (deflateReset(&z) != Z_OK) return;
  bool ok = true;
  for (int y = piece.top; y < piece.bottom && ok; y += kRowsAtOnce) {
    const int n = std::min(kRowsAtOnce, piece.bottom - y);
    for (int r = 0; r < n; ++r)
      FilterRow(frame, y + r, c.rows.data() + rowBytes * r, rowBytes, piece.adler);
    const size_t bytes = rowBytes * static_cast<size_t>(n);
    piece.inputBytes += bytes;
    const bool end = y + n >= piece.bottom;
    z.next_in = c.rows.data();
    z.avail_in = static_cast<uInt>(bytes);
    const int flush = !end ? Z_NO_FLUSH : piece.last ? Z_FINISH : Z_SYNC_FLUSH;
    z.next_out = piece.out.get() + piece.outUsed;
    z.avail_out = static_cast<uInt>(piece.outSize - piece.outUsed);
    const int status = deflate(&z, flush);
    piece.outUsed = piece.outSize - z.avail_out;
    // The room is the bound for the whole piece: all input is taken, and a finish ends it.
    if (status == Z_STREAM_ERROR || z.avail_in != 0 ||
        (flush == Z_FINISH && status != Z_STREAM_END))
      ok = false;
  }
  piece.ok = ok;
}

// A screen is cut into pieces of this many rows; small frames are one piece on one thread.
constexpr int kPieceRows = 64;
// Threads for a screen: a few, where there are the cores for them.
int ThreadCount(const Frame& frame) {
  constexpr int kMaxThreads = 4;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(std::min(cores, frame.height / (4 * kPieceRows)), 1, kMaxThreads);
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
  const int threads = ThreadCount(frame);
  std::vector<Compressor> compressors(static_cast<size_t>(threads));
  for (Compressor& c : compressors)
    if (!c.Start(frame)) return false;
  // Pieces are taken in turn by whichever thread is free: a helper that starts late, or is
  // kept waiting for a core, leaves its share to the others instead of holding the picture up.
  const int rowsPerPiece = threads > 1 ? kPieceRows : frame.height;
  const size_t rowBytes = static_cast<size_t>(frame.width) * 3 + 1;
  std::vector<Piece> pieces(static_cast<size_t>((frame.height + rowsPerPiece - 1) / rowsPerPiece));
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& piece = pieces[i];
    piece.top = static_cast<int>(i) * rowsPerPiece;
    piece.bottom = std::min(frame.height, piece.top + rowsPerPiece);
    piece.last = i + 1 == pieces.size();
    // Only what is written of the room is ever given memory by the kernel.
    piece.outSize =
        deflateBound(&compressors[0].z, rowBytes * static_cast<size_t>(piece.bottom - piece.top)) +
        16;
    piece.out.reset(new uint8_t[piece.outSize]);
  }
  std::atomic<size_t> next{0};
  auto work = [&frame, &pieces, &next](Compressor* c) {
    for (size_t i = next++; i < pieces.size(); i = next++) CompressPiece(frame, *c, pieces[i]);
  };
  std::vector<std::thread> helpers;
  for (size_t i = 1; i < compressors.size(); ++i) {
    try {
      helpers.emplace_back(work, &compressors[i]);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the others take its pieces
    }
  }
  work(&compressors[0]);
  for (std::thread& helper : helpers) helper.join();

  // One IDAT: the zlib header, the pieces and the checksum of all the rows.
  std::vector<uint8_t> data{0x78, 0x01};
  uLong adler = 1;
  bool ok = true;
  for (const Piece& piece : pieces) {
    ok = ok && piece.ok;
    data.insert(data.end(), piece.out.get(), piece.out.get() + piece.outUsed);
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.inputBytes));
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

}  // namespace platform
