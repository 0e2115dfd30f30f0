// The least a program can do to produce what the headless host's first frame produces: one
// frame of 32-bit pixels allocated and filled with one colour, written as an RGB PNG with zlib
// at the level the toolkit's screenshots use (1, the fastest). It is linked with the same
// libraries the headless host loads at its start, so what it costs beyond them is the floor
// of the host's own work.
//
//   floor_frame WxH FILE.png

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

bool WriteChunk(std::FILE* file, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  PutU32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutU32(chunk,
         static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
  return std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  if (argc != 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
      height <= 0) {
    std::fprintf(stderr, "usage: floor_frame WxH FILE.png\n");
    return 2;
  }
  std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height),
                              0xFFC0C0C0u);
  // Row by row into one deflate stream: each row is filter type 0 (none) and the pixels as RGB.
  z_stream z{};
  if (deflateInit(&z, 1) != Z_OK) return 1;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3 + 1);
  std::vector<uint8_t> packed;
  uint8_t chunk[1 << 14];
  for (int y = 0; y < height; ++y) {
    const uint32_t* pixel = frame.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    row[0] = 0;
    for (int x = 0; x < width; ++x) {
      row[1 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 16);
      row[2 + 3 * x] = static_cast<uint8_t>(pixel[x] >> 8);
      row[3 + 3 * x] = static_cast<uint8_t>(pixel[x]);
    }
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = chunk;
      z.avail_out = sizeof chunk;
      if (deflate(&z, flush) == Z_STREAM_ERROR) return 1;
      packed.insert(packed.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) return 1;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bool ok = std::fwrite(kSignature, 1, sizeof kSignature, file) == sizeof kSignature;
  ok = ok && WriteChunk(file, "IHDR", header) && WriteChunk(file, "IDAT", packed) &&
       WriteChunk(file, "IEND", {});
  ok = std::fclose(file) == 0 && ok;
  return ok ? 0 : 1;
}
