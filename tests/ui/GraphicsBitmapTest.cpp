// Bitmaps: Windows BMP decoding at every common depth, refusal of damaged bytes, and drawing
// bitmaps on a canvas.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ui/Graphics.h"

namespace {

// Not inlined: GCC 12 then misreads the vector's size and warns of an overflow that is not there.
[[gnu::noinline]] void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = x & 0xFF;
  v[at + 1] = (x >> 8) & 0xFF;
}
[[gnu::noinline]] void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 0xFF;
}

// The palette of the generated indexed images, as 0xRRGGBB.
uint32_t PaletteColor(int i) {
  return static_cast<uint32_t>(((i * 37) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8 |
                               ((i * 13) & 0xFF));
}

// The colour of (x, y) in a generated image of the given depth, as 0xRRGGBB.
uint32_t Expected(int bits, int x, int y) {
  if (bits <= 8) return PaletteColor((x + 2 * y) % (1 << bits));
  return static_cast<uint32_t>((x * 40) << 16 | (y * 70) << 8 | ((x + y) * 20 & 0xFF));
}

// A bottom-up BI_RGB bitmap with a BITMAPINFOHEADER, rows padded to four bytes.
std::vector<uint8_t> MakeBmp(int bits, int w, int h) {
  const int colors = bits <= 8 ? 1 << bits : 0;
  const int stride = ((w * bits + 31) / 32) * 4;
  const size_t offset = 14 + 40 + 4 * colors;
  std::vector<uint8_t> v(offset + static_cast<size_t>(stride) * h, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  Put32(v, 10, static_cast<uint32_t>(offset));
  Put32(v, 14, 40);
  Put32(v, 18, static_cast<uint32_t>(w));
  Put32(v, 22, static_cast<uint32_t>(h));
  Put16(v, 26, 1);
  Put16(v, 28, static_cast<uint32_t>(bits));
  Put32(v, 46, static_cast<uint32_t>(colors));
  for (int i = 0; i < colors; ++i) Put32(v, 54 + 4 * i, PaletteColor(i));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = v.data() + offset + static_cast<size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = Expected(bits, x, y);
      if (bits <= 8) {
        const int index = (x + 2 * y) % (1 << bits);
        const int bit = x * bits;
        row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
      } else {
        uint8_t* p = row + static_cast<ptrdiff_t>(x) * (bits / 8);
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = (c >> 16) & 0xFF;
      }
    }
  }
  return v;
}

TEST(BitmapTest, DecodesEveryDepth) {
  for (int bits : {1, 4, 8, 24, 32}) {
    SCOPED_TRACE(bits);
    const std::vector<uint8_t> bytes = MakeBmp(bits, 5, 3);
    TBitmap b;
    b.LoadFromBytes(bytes.data(), bytes.size());
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 3);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(b.Pixels().At(x, y), 0xFF000000u | Expected(bits, x, y)) << x << "," << y;
      }
    }
  }
}

TEST(BitmapTest, DecodesRunLengthImages) {
  // A 4 x 2 8-bit image: the bottom row a run of four pixels of colour 3, the top row one
  // pixel of colour 1 and the three literal pixels 2, 5, 7 (padded to an even count).
  std::vector<uint8_t> v = MakeBmp(8, 4, 2);
  const size_t offset = 14 + 40 + 4 * 256;
  v.resize(offset);
  for (uint8_t b : {4, 3, 0, 0, 1, 1, 0, 3, 2, 5, 7, 0, 0, 0, 0, 1}) v.push_back(b);
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  Put32(v, 30, 1);
  Put32(v, 34, 16);
  TBitmap b;
  b.LoadFromBytes(v.data(), v.size());
  ASSERT_EQ(b.Width(), 4);
  const int top[] = {1, 2, 5, 7};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(b.Pixels().At(x, 1), 0xFF000000u | PaletteColor(3)) << x;
    EXPECT_EQ(b.Pixels().At(x, 0), 0xFF000000u | PaletteColor(top[x])) << x;
  }
}

// A bitmap from its parts: an info header of `infoSize` bytes (the masks follow its first 40
// bytes), the colour table's bytes and the pixel bytes, with the file header in front.
std::vector<uint8_t> Assemble(uint32_t infoSize, int w, int h, int bits, uint32_t compression,
                              uint32_t colorsUsed, const std::vector<uint32_t>& masks,
                              const std::vector<uint8_t>& table,
                              const std::vector<uint8_t>& pixels) {
  const size_t offset = 14 + infoSize + (infoSize == 40 ? 4 * masks.size() : 0) + table.size();
  std::vector<uint8_t> v(offset, 0);
  v[0] = 'B';
  v[1] = 'M';
  Put32(v, 10, static_cast<uint32_t>(offset));
  Put32(v, 14, infoSize);
  if (infoSize == 12) {
    Put16(v, 18, static_cast<uint32_t>(w));
    Put16(v, 20, static_cast<uint32_t>(h));
    Put16(v, 22, 1);
    Put16(v, 24, static_cast<uint32_t>(bits));
  } else {
    Put32(v, 18, static_cast<uint32_t>(w));
    Put32(v, 22, static_cast<uint32_t>(h));
    Put16(v, 26, 1);
    Put16(v, 28, static_cast<uint32_t>(bits));
    Put32(v, 30, compression);
    Put32(v, 46, colorsUsed);
    for (size_t i = 0; i < masks.size(); ++i) Put32(v, 54 + 4 * i, masks[i]);
  }
  std::copy(table.begin(), table.end(), v.begin() + static_cast<long>(offset - table.size()));
  v.insert(v.end(), pixels.begin(), pixels.end());
  Put32(v, 2, static_cast<uint32_t>(v.size()));
  return v;
}

// The layouts beyond the plain ones, with the colours the toolkit has always given them, and the
// variants it refuses.
TEST(BitmapTest, DecodesEveryHeaderLayoutAndCompression) {
  const std::vector<uint8_t> twoColours = {1, 2, 3, 0, 4, 5, 6, 0};  // blue, green, red, reserved
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> pixels;  // row by row from the top; empty when refused
  };
  const Case cases[] = {
      {"16 bits 5-5-5, top-down",
       Assemble(40, 3, -1, 16, 0, 0, {}, {}, {0xFF, 0x7F, 0x1F, 0x00, 0x10, 0x42, 0, 0}),
       {0xFFFFFFFF, 0xFF0000FF, 0xFF838383}},
      {"16 bits 5-6-5 in bit fields: 63 of green is 254",
       Assemble(40, 3, 1, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {},
                {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0, 0}),
       {0xFFFFFEFF, 0xFFFF0000, 0xFF00FE00}},
      {"32 bits in a version 5 header, red in the low byte, the alpha byte ignored",
       Assemble(124, 1, 1, 32, 3, 0, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {},
                {0x11, 0x22, 0x33, 0x00}),
       {0xFF112233}},
      {"the oldest header: three-byte colour table entries",
       Assemble(12, 2, 1, 1, 0, 0, {}, {1, 2, 3, 4, 5, 6}, {0x80, 0, 0, 0}),
       {0xFF060504, 0xFF030201}},
      {"4-bit runs with a move; what no run reaches has colour 0",
       Assemble(40, 3, 2, 4, 2, 2, {}, twoColours, {2, 0x10, 0, 2, 0, 1, 1, 0x10, 0, 1}),
       {0xFF030201, 0xFF030201, 0xFF060504, 0xFF060504, 0xFF030201, 0xFF030201}},
      {"an index beyond a short colour table",
       Assemble(40, 2, 1, 8, 0, 2, {}, twoColours, {1, 2, 0, 0}),
       {}},
      {"bit fields no writer makes (4-4-4 without alpha)",
       Assemble(40, 2, 1, 16, 3, 0, {0x0F00, 0x00F0, 0x000F}, {}, {0, 0, 0, 0}),
       {}},
      {"runs without the end-of-picture code",
       Assemble(40, 2, 1, 8, 1, 2, {}, twoColours, {2, 1}),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap b;
    if (c.pixels.empty()) {
      EXPECT_THROW(b.LoadFromBytes(c.bytes.data(), c.bytes.size()), EInvalidGraphic);
      continue;
    }
    b.LoadFromBytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(std::vector<uint32_t>(b.Pixels().pixels.begin(), b.Pixels().pixels.end()), c.pixels);
  }
}

TEST(BitmapTest, LoadsFromAStreamPosition) {
  const std::vector<uint8_t> bytes = MakeBmp(24, 4, 4);
  TMemoryStream m;
  m.WriteBuffer("xx", 2);
  m.WriteBuffer(bytes.data(), static_cast<long>(bytes.size()));
  m.SetPosition(2);
  TBitmap b;
  b.LoadFromStream(m);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Pixels().At(3, 2), 0xFF000000u | Expected(24, 3, 2));
}

TEST(BitmapTest, DamagedBytesThrowAndKeepThePicture) {
  const std::vector<uint8_t> good = MakeBmp(8, 6, 6);
  std::vector<std::vector<uint8_t>> bad = {
      {},
      {'B', 'M'},
      std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),  // truncated
      std::vector<uint8_t>(200, 0),
  };
  std::vector<uint8_t> huge = good;
  Put32(huge, 18, 0x7FFFFFFF);
  bad.push_back(huge);
  std::vector<uint8_t> zeroWidth = good;
  Put32(zeroWidth, 18, 0);
  bad.push_back(zeroWidth);
  std::vector<uint8_t> oddDepth = good;
  Put16(oddDepth, 28, 7);
  bad.push_back(oddDepth);
  std::vector<uint8_t> offsetPastEnd = good;
  Put32(offsetPastEnd, 10, 0xFFFFFFF0u);
  bad.push_back(offsetPastEnd);
  std::vector<uint8_t> hugeRunLength = good;  // a few bytes may not promise a vast area
  Put32(hugeRunLength, 30, 1);
  Put32(hugeRunLength, 18, 30000);
  Put32(hugeRunLength, 22, 9000);
  bad.push_back(hugeRunLength);
  std::vector<uint8_t> runLengthDepth = good;  // 8-bit run lengths in a 24-bit image
  Put32(runLengthDepth, 30, 1);
  Put16(runLengthDepth, 28, 24);
  bad.push_back(runLengthDepth);
  std::mt19937 random(7);
  for (int i = 0; i < 50; ++i) {
    std::vector<uint8_t> noise = good;
    for (int k = 0; k < 8; ++k) noise[random() % 60] = static_cast<uint8_t>(random());
    bad.push_back(noise);
  }
  int thrown = 0;
  for (size_t i = 0; i < bad.size(); ++i) {
    SCOPED_TRACE(i);
    TBitmap b;
    b.LoadFromBytes(good.data(), good.size());
    try {
      b.LoadFromBytes(bad[i].data(), bad[i].size());
    } catch (const EInvalidGraphic&) {
      ++thrown;
      EXPECT_EQ(b.Width(), 6);  // a failed load leaves the old picture
    }
    // The random damage may leave a readable picture; the fixed cases above must not.
    if (i < 10) {
      EXPECT_EQ(thrown, static_cast<int>(i) + 1);
    }
  }
}

TEST(BitmapTest, CanvasDrawsIntoTheBitmap) {
  TBitmap b;
  b.SetSize(4, 3);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect({1, 1, 3, 2});
  EXPECT_EQ(b.Pixels().At(1, 1), 0xFFFF0000u);
  EXPECT_EQ(b.Pixels().At(0, 0), 0xFFFFFFFFu);
  b.SetSize(8, 8);
  b.Canvas()->FillRect({0, 0, 8, 8});
  EXPECT_EQ(b.Pixels().At(7, 7), 0xFFFF0000u);
}

TEST(BitmapTest, DrawAndStretchDraw) {
  TBitmap b;
  b.SetSize(2, 2);
  b.Pixels().At(0, 0) = 0xFF000001u;
  b.Pixels().At(1, 0) = 0xFF000002u;
  b.Pixels().At(0, 1) = 0xFF000003u;
  b.Pixels().At(1, 1) = 0xFF000004u;
  platform::Frame f;
  f.Resize(10, 10);
  TCanvas c;
  c.Bind(&f, {1, 1}, {0, 0, 10, 6});
  c.StretchDraw({0, 0, 4, 6}, b);  // frame (1,1)-(5,7), clipped at row 6
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      uint32_t expected = 0xFF000000u;
      if (x >= 1 && x < 5 && y >= 1 && y < 6) {
        expected = 0xFF000001u + ((x - 1) / 2) + 2 * ((y - 1) / 3);
      }
      ASSERT_EQ(f.At(x, y), expected) << x << "," << y;
    }
  }
  c.Draw(7, 3, b);  // frame (8,4)-(10,6)
  EXPECT_EQ(f.At(8, 4), 0xFF000001u);
  EXPECT_EQ(f.At(9, 5), 0xFF000004u);
  EXPECT_EQ(f.At(9, 6), 0xFF000000u);
}

}  // namespace
