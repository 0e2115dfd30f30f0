#include "export/GlyphRow.h"

TGlyphRow::~TGlyphRow() {
  if (font_ != nullptr) cairo_scaled_font_destroy(font_);
}

void TGlyphRow::Clear(cairo_t* cr) {
  text_.clear();
  line_.clear();
  clusters_.clear();
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  if (font == font_) return;
  // Another font: what was looked up in the one before does not hold in it.
  if (font_ != nullptr) cairo_scaled_font_destroy(font_);
  font_ = cairo_scaled_font_reference(font);
  glyphs_.clear();
}

void TGlyphRow::Add(const std::string& text, double x, double y) {
  const size_t start = line_.size();
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    const TGlyph* glyph = length == 0 || at + length > text.size()
                              ? nullptr
                              : Lookup(std::string_view(text).substr(at, length));
    if (glyph == nullptr) {
      clusters_.resize(clusters_.size() - (line_.size() - start));
      line_.resize(start);
      return;
    }
    line_.push_back({glyph->index, x, y});
    clusters_.push_back({static_cast<int>(length), 1});
    x += glyph->xAdvance;
    y += glyph->yAdvance;
    at += length;
  }
  text_ += text;
}

void TGlyphRow::Show(cairo_t* cr) const {
  cairo_show_text_glyphs(cr, text_.data(), static_cast<int>(text_.size()), line_.data(),
                         static_cast<int>(line_.size()), clusters_.data(),
                         static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
}

const TGlyphRow::TGlyph* TGlyphRow::Lookup(std::string_view character) {
  const auto found = glyphs_.find(character);
  if (found != glyphs_.end()) return &found->second;
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  const bool single = font_ != nullptr &&
                      cairo_scaled_font_text_to_glyphs(
                          font_, 0.0, 0.0, character.data(), static_cast<int>(character.size()),
                          &glyphs, &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                      count == 1;
  TGlyph glyph{};
  if (single) {
    glyph.index = glyphs[0].index;
    // One glyph's extents at the origin: its advance exactly.
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(font_, glyphs, 1, &extents);
    glyph.xAdvance = extents.x_advance;
    glyph.yAdvance = extents.y_advance;
  }
  cairo_glyph_free(glyphs);
  if (!single) return nullptr;
  return &glyphs_.emplace(std::string(character), glyph).first->second;
}
