#pragma once
// A line of texts shown with one cairo call: each text's glyphs placed where cairo_show_text
// would place them from its own starting point, with the texts and one cluster a character
// beside them, so that the document says the same text. The report's table shows its rows so.

#include <cairo.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TGlyphRow {
 public:
  TGlyphRow() = default;
  ~TGlyphRow();
  TGlyphRow(const TGlyphRow&) = delete;
  TGlyphRow& operator=(const TGlyphRow&) = delete;

  // An empty line, to be shown in `cr`'s current font.
  void Clear(cairo_t* cr);
  // `text` after the line's, its first glyph at (x, y), each after it moved by the advance of the
  // one before: what cairo_scaled_font_text_to_glyphs gives, from each character's glyph and
  // advance looked up once for the font. A text that is not UTF-8 is left out.
  void Add(const std::string& text, double x, double y);
  // The line in one cairo_show_text_glyphs.
  void Show(cairo_t* cr) const;

 private:
  struct TGlyph {
    unsigned long index;
    double xAdvance;
    double yAdvance;
  };
  // One character's glyph, or null when the font gives no single glyph for it.
  const TGlyph* Lookup(std::string_view character);

  // The font the glyphs were looked up in, held so that it cannot go while they are kept.
  cairo_scaled_font_t* font_ = nullptr;
  std::map<std::string, TGlyph, std::less<>> glyphs_;
  std::string text_;
  std::vector<cairo_glyph_t> line_;
  std::vector<cairo_text_cluster_t> clusters_;
};
