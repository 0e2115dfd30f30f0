// Pictures: Windows BMP decoding into 32-bit pixels, and drawing them on a canvas. The decoder is
// the toolkit's own, so that a program that shows pictures loads no media library for them.

#include <algorithm>
#include <cstring>

#include "base/Bytes.h"
#include "ui/Graphics.h"

namespace {

// The little-endian 32-bit value at `at`, the bytes past `size` taken as zeros.
uint32_t Le32Within(const uint8_t* data, size_t size, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4 && at + i < size; ++i) value |= uint32_t{data[at + i]} << (8 * i);
  return value;
}

// Largest side and area accepted; a header promising more is damaged or hostile. (Run-length
// images can promise a huge area in a few bytes, so the area needs its own limit.)
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;

// What the headers say. Width and height are the picture's (positive); rows are stored from the
// bottom up unless topDown.
struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t infoSize = 0;
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
};

constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;

[[noreturn]] void Invalid() { throw EInvalidGraphic("Bitmap image is not valid"); }

// Reads and checks the headers before any pixel is looked at, so that a damaged file is refused
// with a message instead of reaching into memory it does not have: what the pixels of an
// uncompressed picture need lies within the bytes.
BmpHeader ReadBmpHeader(const uint8_t* data, size_t size) {
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') Invalid();
  BmpHeader h;
  h.pixelOffset = ReadLe32(data + 10);
  h.infoSize = ReadLe32(data + 14);
  int64_t width = 0;
  int64_t height = 0;
  if (h.infoSize == 12) {
    // The oldest header: unsigned 16-bit sides, no compression, three-byte palette entries.
    width = ReadLe16(data + 18);
    height = ReadLe16(data + 20);
    h.bits = ReadLe16(data + 24);
  } else if (h.infoSize >= 40 && size >= 14 + 40) {
    width = static_cast<int32_t>(ReadLe32(data + 18));
    height = static_cast<int32_t>(ReadLe32(data + 22));
    h.bits = ReadLe16(data + 28);
    h.compression = ReadLe32(data + 30);
    h.colorsUsed = ReadLe32(data + 46);
  } else {
    Invalid();
  }
  h.topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels) {
    Invalid();
  }
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
    Invalid();
  if (h.compression == kRgb || (h.compression == kBitFields && (h.bits == 16 || h.bits == 32))) {
    const int64_t stride = ((width * h.bits + 31) / 32) * 4;
    if (h.pixelOffset > size || static_cast<int64_t>(size - h.pixelOffset) < stride * height)
      Invalid();
  } else if ((h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4)) {
    if (h.pixelOffset >= size) Invalid();
  } else {
    Invalid();
  }
  return h;
}

// The colour table of a picture of 1, 4 or 8 bits, as 0xFFRRGGBB. An entry the file does not
// hold (the table runs past its end) stays white.
struct Palette {
  uint32_t colors[256];
  uint32_t count = 0;
};

Palette ReadPalette(const BmpHeader& h, const uint8_t* data, size_t size) {
  Palette palette;
  std::fill(std::begin(palette.colors), std::end(palette.colors), 0xFFFFFFFFu);
  // A table of fewer than 256 entries is kept as declared (an index beyond it makes the picture
  // invalid, or black in a run-length one); none declared, or more than 256, means all 256.
  palette.count = h.colorsUsed == 0 || h.colorsUsed > 256 ? 256 : h.colorsUsed;
  const size_t entry = h.infoSize == 12 ? 3 : 4;
  const uint64_t start = uint64_t{14} + h.infoSize;
  for (uint32_t i = 0; i < palette.count; ++i) {
    uint32_t color = 0xFFFFFFFFu;
    for (size_t c = 0; c < 3; ++c) {
      const uint64_t at = start + i * entry + c;
      if (at < size) {
        const int shift = static_cast<int>(8 * c);
        color = (color & ~(0xFFu << shift)) | (uint32_t{data[at]} << shift);
      }
    }
    palette.colors[i] = color;
  }
  return palette;
}

// The channel masks of a 16- or 32-bit picture: those the header gives (BITFIELDS) or the
// defaults (5-5-5, or 8-8-8 with a byte of padding).
struct Masks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;

  constexpr bool operator==(const Masks&) const = default;
};

constexpr Masks kRgb565{0xF800, 0x07E0, 0x001F, 0};

// The 16- and 32-bit layouts a picture may have; a header with other masks is refused. (No
// writer makes others, and these are the layouts the toolkit always read.)
Masks ReadMasks(const BmpHeader& h, const uint8_t* data, size_t size) {
  Masks m;
  if (h.compression == kBitFields && h.infoSize != 64) {
    // The masks follow the 40 bytes of the header (in it from its second version on; in the
    // colour table's place before). Bytes a short file does not have count as zeros.
    m.red = Le32Within(data, size, 54);
    m.green = Le32Within(data, size, 58);
    m.blue = Le32Within(data, size, 62);
    if (h.infoSize >= 56) m.alpha = Le32Within(data, size, 66);
  }
  if (h.compression == kRgb) {
    if (h.bits == 16) return {0x7C00, 0x03E0, 0x001F, 0};
    return {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  }
  // Without a red mask the depth's plain layout is meant; blue-green-red 5-6-5 with six bits of
  // blue is read as 5-6-5, as the toolkit always read it.
  if (m.red == 0 ||
      (h.bits == 16 && m.red == 0x003F && m.green == 0x07C0 && m.blue == 0xF800 && m.alpha == 0))
    return h.bits == 16 ? kRgb565 : Masks{0x00FF0000, 0x0000FF00, 0x000000FF, 0};
  struct Known {
    int bits;
    Masks masks;
  };
  static constexpr Known kKnown[] = {
      {16, {0x7C00, 0x03E0, 0x001F, 0x0000}},
      {16, {0x001F, 0x03E0, 0x7C00, 0x0000}},
      {16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
      {16, {0xF000, 0x0F00, 0x00F0, 0x000F}},
      {16, {0x000F, 0x00F0, 0x0F00, 0xF000}},
      {16, {0x00F0, 0x0F00, 0xF000, 0x000F}},
      {16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
      {16, {0xF800, 0x07C0, 0x003E, 0x0001}},
      {16, {0x001F, 0x03E0, 0x7C00, 0x8000}},
      {16, {0x003E, 0x07C0, 0xF800, 0x0001}},
      {16, {0xF800, 0x07E0, 0x001F, 0x0000}},
      {16, {0x001F, 0x07E0, 0xF800, 0x0000}},
      {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00000000}},
      {32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x00000000}},
      {32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0x00000000}},
      {32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x00000000}},
      {32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
      {32, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF}},
      {32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}},
      {32, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF}},
      {32, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
  };
  for (const Known& k : kKnown) {
    if (k.bits == h.bits && k.masks == m) return m;
  }
  Invalid();
}

// One channel of a pixel in 8 bits: a narrower one widened so that its largest value becomes
// 255, a wider one (10 bits) cut to its top 8 bits.
uint32_t Channel(uint32_t pixel, uint32_t mask) {
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const uint32_t most = mask >> shift;
  const uint32_t value = (pixel & mask) >> shift;
  return most > 0xFF ? value * 0x100 / (most + 1) : value * 255u / most;
}

uint32_t MaskedColor(uint32_t pixel, const Masks& m) {
  // The six bits of green of 5-6-5 pictures widen as the toolkit always widened them: four
  // times the value and a quarter of its top bits, so that 63 becomes 254.
  const uint32_t green = m == kRgb565 ? ((pixel >> 5) & 0x3F) * 4 + ((pixel >> 5) & 0x3F) / 24
                                      : Channel(pixel, m.green);
  return 0xFF000000u | (Channel(pixel, m.red) << 16) | (green << 8) | Channel(pixel, m.blue);
}

// A picture stored row by row, uncompressed. The pictures are opaque: a 32-bit bitmap's
// fourth byte is padding, not transparency.
void DecodeRows(const BmpHeader& h, const uint8_t* data, size_t size, platform::Frame& frame) {
  const size_t stride = ((static_cast<size_t>(h.width) * h.bits + 31) / 32) * 4;
  Palette palette;
  Masks masks;
  if (h.bits <= 8) palette = ReadPalette(h, data, size);
  if (h.bits == 16 || h.bits == 32) masks = ReadMasks(h, data, size);
  for (int row = 0; row < h.height; ++row) {
    const uint8_t* in = data + h.pixelOffset + static_cast<size_t>(row) * stride;
    const int y = h.topDown ? row : h.height - 1 - row;
    uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
    for (int x = 0; x < h.width; ++x) {
      switch (h.bits) {
        case 1:
        case 4:
        case 8: {
          const int perByte = 8 / h.bits;
          const int shift = 8 - h.bits * (x % perByte + 1);
          const uint32_t index = (in[x / perByte] >> shift) & ((1u << h.bits) - 1);
          if (index >= palette.count) Invalid();
          out[x] = palette.colors[index];
          break;
        }
        case 16:
          out[x] = MaskedColor(ReadLe16(in + 2 * static_cast<size_t>(x)), masks);
          break;
        case 24: {
          const uint8_t* p = in + 3 * static_cast<size_t>(x);
          out[x] = 0xFF000000u | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
          break;
        }
        default:
          out[x] = MaskedColor(ReadLe32(in + 4 * static_cast<size_t>(x)), masks);
          break;
      }
    }
  }
}

// A run-length picture (8 bits a pixel in RLE8, 4 in RLE4), drawn from the bottom row up into
// rows of indexes padded to four bytes, as the toolkit always read them: a run past the end of a
// row goes on into the padding and then into the row below it; what would fall outside the
// picture is dropped. Pixels no run reaches keep index 0, and an index beyond the colour table
// is black. Refused when the codes end before the end-of-picture code.
void DecodeRuns(const BmpHeader& h, const uint8_t* data, size_t size, platform::Frame& frame) {
  const Palette palette = ReadPalette(h, data, size);
  const bool rle8 = h.compression == kRle8;
  const int64_t pitch = (int64_t{h.width} + 3) & ~int64_t{3};
  std::vector<uint8_t> indexes(static_cast<size_t>(pitch) * h.height, 0);
  size_t at = h.pixelOffset;
  auto next = [&]() -> uint8_t {
    if (at >= size) Invalid();
    return data[at++];
  };
  int64_t line = int64_t{h.height} - 1;  // the row a run starts in, counted from the top
  int64_t column = 0;
  auto put = [&](uint8_t index) {
    const int64_t spot = line * pitch + column++;
    if (spot >= 0 && spot < static_cast<int64_t>(indexes.size()))
      indexes[static_cast<size_t>(spot)] = index;
  };
  for (;;) {
    const uint8_t count = next();
    if (count != 0) {
      const uint8_t pixel = next();
      for (int i = 0; i < count; ++i)
        put(rle8 || i % 2 == 0 ? pixel >> (rle8 ? 0 : 4) : pixel & 0x0F);
      continue;
    }
    const uint8_t code = next();
    if (code == 0) {  // end of line
      column = 0;
      --line;
    } else if (code == 1) {  // end of picture
      break;
    } else if (code == 2) {  // move right and up
      column += next();
      line -= next();
    } else {  // `code` pixels as they are, padded to a whole number of 16-bit words
      const int bytes = rle8 ? code : (code + 1) / 2;
      for (int i = 0; i < bytes; ++i) {
        const uint8_t pixel = next();
        if (rle8) {
          put(pixel);
        } else {
          put(pixel >> 4);
          if (2 * i + 1 < code) put(pixel & 0x0F);
        }
      }
      if (bytes % 2 != 0) next();
    }
  }
  for (int y = 0; y < h.height; ++y) {
    const uint8_t* in = indexes.data() + static_cast<size_t>(y) * pitch;
    uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
    for (int x = 0; x < h.width; ++x)
      out[x] = in[x] < palette.count ? palette.colors[in[x]] : 0xFF000000u;
  }
}

}  // namespace

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == frame_.width && height == frame_.height) return;
  frame_.Resize(width, height);
  std::fill(frame_.pixels.begin(), frame_.pixels.end(), 0xFFFFFFFFu);
}

void TBitmap::LoadFromStream(TStream& stream) {
  const long long remaining = stream.Size() - stream.Position();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0LL, remaining)));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<long>(bytes.size()));
  LoadFromBytes(bytes.data(), bytes.size());
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  const BmpHeader header = ReadBmpHeader(data, size);
  platform::Frame frame;
  frame.Resize(header.width, header.height);
  if (header.compression == kRle8 || header.compression == kRle4) {
    DecodeRuns(header, data, size, frame);
  } else {
    DecodeRows(header, data, size, frame);
  }
  frame_ = std::move(frame);
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  // Rebound at every call: the size may have changed since the last one.
  canvas_->Bind(&frame_, {0, 0}, {0, 0, frame_.width, frame_.height});
  return canvas_.get();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  if (!frame_ || bitmap.Empty() || rect.IsEmpty()) return;
  const platform::Frame& src = bitmap.Pixels();
  const TRect dst = ToFrame(rect);
  const TRect r = dst.Intersect(clip_).Intersect({0, 0, frame_->width, frame_->height});
  if (r.IsEmpty()) return;
  const int64_t dw = dst.Width();
  const int64_t dh = dst.Height();
  const bool same = dw == src.width && dh == src.height;
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Nearest pixel, sampled at the centre of each destination pixel.
    const int sy = same ? y - dst.Top
                        : static_cast<int>((int64_t{y - dst.Top} * 2 + 1) * src.height / (2 * dh));
    const uint32_t* in = src.pixels.data() + static_cast<size_t>(sy) * src.width;
    uint32_t* out = frame_->pixels.data() + static_cast<size_t>(y) * frame_->width;
    if (same) {
      std::memcpy(out + r.Left, in + (r.Left - dst.Left), static_cast<size_t>(r.Width()) * 4);
      continue;
    }
    for (int x = r.Left; x < r.Right; ++x) {
      out[x] = in[(int64_t{x - dst.Left} * 2 + 1) * src.width / (2 * dw)];
    }
  }
}
