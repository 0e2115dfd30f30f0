#pragma once
// One face of a font file at the sizes it is used at: its line metrics, its glyphs' ink boxes,
// and text shaped and laid out in it. Internal to the toolkit's font engine.

#include <freetype/freetype.h>
#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/GlyphImages.h"

namespace fonts {

// Where a glyph's ink lies from its pen position, in whole pixels (y up), as loaded and
// hinted, before a synthetic style widens it, and how far it moves the pen (26.6, hinted).
struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool outline = false;
  FT_Pos advance = 0;
};

// The line metrics of a face at a size and style, in whole pixels.
struct LineMetrics {
  int ascent = 0;
  int height = 0;  // grown to hold the underline and the strike-out line
  int underlineTop = 0;
  int strikeTop = 0;
  int thickness = 1;
  int overhang = 0;  // the width synthetic bold adds to each glyph
};

// A text laid out on one line: the pen positions in 26.6 (y down from the box's top less
// `ystart`) and the box holding every glyph's ink.
struct Layout {
  struct Placed {
    unsigned glyph = 0;
    int x = 0;
    int y = 0;
  };
  std::vector<Placed> glyphs;
  int width = 0;
  int height = 0;
  int xstart = 0;  // how far the first pixel column lies left of the pen's start
  int ystart = 0;  // how far ink reaches above the line's top
};

// One face of a font file, opened once from the file's bytes for every size and style it is
// used at: a layout that fits a font size to a box measures several sizes and draws at one or
// two, and each opened face would cost the font library's and the shaper's own tables again.
// Setting a size computes the metrics and the hinting as opening at that size does, so a text
// measures and draws the same whatever was used before.
//
// A glyph is loaded and hinted once per size for both its ink box and its advance: the shaper
// asks this face for the advances (the hinted ones, as its FreeType functions would give)
// instead of loading every glyph a second time itself.
class Typeface {
 public:
  // The face `index` of the font file in `bytes` (`size` of them), which must outlive it; null
  // when the font library or the shaper refuses it, or it is not scalable.
  static std::unique_ptr<Typeface> Open(FT_Library library, const uint8_t* bytes, size_t size,
                                        int index);

  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // The face set to the size for what follows; false when the font library refuses it.
  bool SetSize(int size);

  // Bold and italic of the face itself: a face that has them gets no synthetic ones.
  bool IsBold() const { return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
  bool IsItalic() const { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

  // The line metrics at the size set, for a style (StyleBits).
  LineMetrics Metrics(unsigned style) const;

  // Shapes UTF-8 text at the size set into `out`; false when a glyph does not load.
  bool Lay(hb_buffer_t* buffer, const char* utf8, unsigned style, const LineMetrics& m,
           Layout& out);

  // The glyph rendered at the size set in the synthetic styles asked for; null when it does
  // not load or render. Valid until the next call.
  const GlyphImage* Image(unsigned glyph, unsigned style, const LineMetrics& m) {
    return images_.Get(face_, size_, glyph, style, m.overhang);
  }

 private:
  static constexpr size_t kBoxCacheSize = 1u << 15;

  Typeface(FT_Face face, hb_font_t* tables) : face_(face), tables_(tables) {}

  static void SelectCharmap(FT_Face face);
  static void Advances(hb_font_t* font, void* typeface, unsigned count,
                       const hb_codepoint_t* glyphs, unsigned glyphStride, hb_position_t* advances,
                       unsigned advanceStride, void* unused);
  bool Box(unsigned glyph, GlyphBox& box);

  FT_Face face_;
  // The shaper's view of the face through FreeType (its character map, tables and scale) and,
  // over it, the font that shapes: it takes everything from the first but the advances.
  hb_font_t* tables_;
  hb_font_t* shaper_ = nullptr;
  int size_ = 0;  // the size the face is set to now; 0 before the first
  std::unordered_map<uint64_t, GlyphBox> boxes_;
  GlyphImages images_;
};

}  // namespace fonts
