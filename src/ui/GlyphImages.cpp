#include "ui/GlyphImages.h"

#include <freetype/ftoutln.h>

#include <algorithm>

#include "ui/FontStyle.h"

namespace fonts {

const GlyphImage* GlyphImages::Get(FT_Face face, int size, unsigned glyph, unsigned style,
                                   int overhang) {
  const bool bold = (style & kBold) != 0;
  const bool italic = (style & kItalic) != 0;
  const uint64_t key = (static_cast<uint64_t>(size) << 34) | (uint64_t{bold} << 33) |
                       (uint64_t{italic} << 32) | glyph;
  auto it = images_.find(key);
  if (it != images_.end()) return &it->second;
  GlyphImage image;
  if (!Render(face, glyph, bold, italic, overhang, image)) return nullptr;
  // A glyph is a few hundred bytes; the bound only stops an endless stream of sizes.
  if (bytes_ + image.coverage.size() > kCacheBytes) {
    images_.clear();
    bytes_ = 0;
  }
  bytes_ += image.coverage.size();
  return &images_.emplace(key, std::move(image)).first->second;
}

bool GlyphImages::Render(FT_Face face, unsigned glyph, bool bold, bool italic, int overhang,
                         GlyphImage& image) {
  if (FT_Load_Glyph(face, glyph, kLoadFlags | FT_LOAD_COLOR) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  if (italic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Matrix shear{1 << 16, kItalicShear, 0, 1 << 16};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& src = slot->bitmap;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  const int srcWidth = static_cast<int>(src.width);
  image.width = srcWidth;
  image.rows = srcWidth == 0 ? 0 : static_cast<int>(src.rows);
  image.color = src.pixel_mode == FT_PIXEL_MODE_BGRA;
  if (bold && !image.color) image.width += overhang;
  image.coverage.assign(static_cast<size_t>(image.width) * image.rows, 0);
  for (int row = 0; row < image.rows; ++row) {
    const uint8_t* in = src.buffer + static_cast<ptrdiff_t>(row) * src.pitch;
    uint8_t* out = image.coverage.data() + static_cast<size_t>(row) * image.width;
    for (int col = 0; col < srcWidth; ++col) out[col] = Coverage(src, in, col);
  }
  if (bold && !image.color) {
    // Each pass adds every pixel's left neighbour to it, from the right so that a pass
    // reads the coverage before it, `overhang` pixels wide in all.
    for (int row = 0; row < image.rows; ++row) {
      uint8_t* line = image.coverage.data() + static_cast<size_t>(row) * image.width;
      for (int pass = 0; pass < overhang; ++pass) {
        for (int col = image.width - 1; col > 0; --col) {
          line[col] = static_cast<uint8_t>(std::min(255, line[col] + line[col - 1]));
        }
      }
    }
  }
  return true;
}

// The coverage of one pixel of a row of a rendered bitmap: anti-aliased outlines are gray
// bytes already; embedded bitmaps may be one or a few bits per pixel, and colour glyphs
// give their alpha.
uint8_t GlyphImages::Coverage(const FT_Bitmap& src, const uint8_t* row, int col) {
  switch (src.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      return (row[col / 8] & (0x80 >> (col % 8))) != 0 ? 255 : 0;
    case FT_PIXEL_MODE_GRAY2:
      return static_cast<uint8_t>(((row[col / 4] >> (6 - 2 * (col % 4))) & 3) * 85);
    case FT_PIXEL_MODE_GRAY4:
      return static_cast<uint8_t>(((row[col / 2] >> (4 - 4 * (col % 2))) & 15) * 17);
    case FT_PIXEL_MODE_BGRA:
      return row[4 * col + 3];
    default:
      return row[col];
  }
}

}  // namespace fonts
