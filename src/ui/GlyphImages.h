#pragma once
// Glyphs rasterised into 8-bit coverage, in the synthetic styles the engine draws, and kept
// per size. Internal to the toolkit's font engine.

#include <freetype/freetype.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace fonts {

// A rendered glyph: coverage, one byte per pixel, and its offset from the pen position.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool color = false;  // coverage of a colour glyph replaces what lies under it
  std::vector<uint8_t> coverage;
};

// The rendered glyphs of one face, at every size it was drawn at.
class GlyphImages {
 public:
  // The glyph of `face`, which is set to `size`, rendered in the synthetic styles of `style`
  // (StyleBits; bold widens it by `overhang` pixels); null when it does not load or render.
  // Valid until the next call.
  const GlyphImage* Get(FT_Face face, int size, unsigned glyph, unsigned style, int overhang);

 private:
  static constexpr size_t kCacheBytes = 4u << 20;

  static bool Render(FT_Face face, unsigned glyph, bool bold, bool italic, int overhang,
                     GlyphImage& image);
  static uint8_t Coverage(const FT_Bitmap& src, const uint8_t* row, int col);

  std::unordered_map<uint64_t, GlyphImage> images_;
  size_t bytes_ = 0;
};

}  // namespace fonts
