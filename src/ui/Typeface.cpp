#include "ui/Typeface.h"

#include <hb-ft.h>

#include <algorithm>

#include "ui/FontStyle.h"

namespace fonts {
namespace {

// Text is laid out for a 96 dpi screen, as the toolkit's point sizes assume.
constexpr FT_UInt kDpi = 96;

}  // namespace

std::unique_ptr<Typeface> Typeface::Open(FT_Library library, const uint8_t* bytes, size_t size,
                                         int index) {
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), index, &face) != 0) {
    return nullptr;
  }
  // Only outlines scale to every size the layouts ask for.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  SelectCharmap(face);
  // The shaper reads the face's tables straight from the bytes in memory (a face opened
  // from memory has no reading function), and would load glyphs with the hinting they are
  // drawn with, so that its advances are the hinted ones the glyphs are placed by.
  hb_font_t* tables = hb_ft_font_create(face, nullptr);
  if (tables == nullptr) {
    FT_Done_Face(face);
    return nullptr;
  }
  hb_ft_font_set_load_flags(tables, kLoadFlags);
  std::unique_ptr<Typeface> typeface(new Typeface(face, tables));
  // The advances come from the glyphs this face loads for their boxes anyway: the same load,
  // the same hinting, once.
  static hb_font_funcs_t* const advances = [] {
    hb_font_funcs_t* funcs = hb_font_funcs_create();
    hb_font_funcs_set_glyph_h_advances_func(funcs, Advances, nullptr, nullptr);
    hb_font_funcs_make_immutable(funcs);
    return funcs;
  }();
  typeface->shaper_ = hb_font_create_sub_font(tables);
  hb_font_set_funcs(typeface->shaper_, advances, typeface.get(), nullptr);
  return typeface;
}

Typeface::~Typeface() {
  hb_font_destroy(shaper_);
  hb_font_destroy(tables_);
  FT_Done_Face(face_);
}

// The advances as the shaper's FreeType functions give them: the hinted advance of the glyph
// loaded with the drawing's flags, 0 for a glyph that does not load.
void Typeface::Advances(hb_font_t*, void* typeface, unsigned count, const hb_codepoint_t* glyphs,
                        unsigned glyphStride, hb_position_t* advances, unsigned advanceStride,
                        void*) {
  auto* self = static_cast<Typeface*>(typeface);
  for (unsigned i = 0; i < count; ++i) {
    GlyphBox box;
    *advances = self->Box(*glyphs, box) ? static_cast<hb_position_t>(box.advance) : 0;
    glyphs = reinterpret_cast<const hb_codepoint_t*>(reinterpret_cast<const char*>(glyphs) +
                                                     glyphStride);
    advances = reinterpret_cast<hb_position_t*>(reinterpret_cast<char*>(advances) + advanceStride);
  }
}

bool Typeface::SetSize(int size) {
  if (size == size_) return true;
  size_ = 0;
  if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(size) * 64, kDpi, kDpi) != 0) {
    return false;
  }
  // The shaping font follows the scale, the pixels per em and the variation of the face's.
  hb_ft_font_changed(tables_);
  int xScale = 0;
  int yScale = 0;
  hb_font_get_scale(tables_, &xScale, &yScale);
  hb_font_set_scale(shaper_, xScale, yScale);
  unsigned xPpem = 0;
  unsigned yPpem = 0;
  hb_font_get_ppem(tables_, &xPpem, &yPpem);
  hb_font_set_ppem(shaper_, xPpem, yPpem);
  hb_font_set_ptem(shaper_, hb_font_get_ptem(tables_));
  unsigned coords = 0;
  const int* normalized = hb_font_get_var_coords_normalized(tables_, &coords);
  hb_font_set_var_coords_normalized(shaper_, normalized, coords);
  size_ = size;
  return true;
}

LineMetrics Typeface::Metrics(unsigned style) const {
  LineMetrics m;
  const FT_Fixed scale = face_->size->metrics.y_scale;
  m.ascent = Ceil64(FT_MulFix(face_->ascender, scale));
  m.height = Ceil64(FT_MulFix(face_->ascender - face_->descender, scale));
  const int underlineOffset = Floor64(FT_MulFix(face_->underline_position, scale));
  m.thickness = std::max(1, Floor64(FT_MulFix(face_->underline_thickness, scale)));
  m.underlineTop = std::max(0, m.ascent - underlineOffset - 1);
  m.strikeTop = std::max(0, m.height / 2);
  if ((style & kUnderline) != 0) m.height = std::max(m.height, m.underlineTop + m.thickness);
  if ((style & kStrikeOut) != 0) m.height = std::max(m.height, m.strikeTop + m.thickness);
  m.overhang = face_->size->metrics.y_ppem / 10;
  return m;
}

bool Typeface::Lay(hb_buffer_t* buffer, const char* utf8, unsigned style, const LineMetrics& m,
                   Layout& out) {
  hb_buffer_clear_contents(buffer);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(buffer, utf8, -1, 0, -1);
  hb_shape(shaper_, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  out.glyphs.clear();
  out.glyphs.reserve(count);
  int minx = 0;
  int maxx = 0;
  int miny = 0;
  int maxy = m.height;
  int x = 0;
  int y = 0;
  for (unsigned i = 0; i < count; ++i) {
    GlyphBox box;
    if (!Box(info[i].codepoint, box)) return false;
    const int penX = x + pos[i].x_offset;
    const int penY = y + m.ascent * 64 - pos[i].y_offset;
    x += pos[i].x_advance;
    y += pos[i].y_advance;
    out.glyphs.push_back({info[i].codepoint, penX, penY});
    int width = box.width;
    if ((style & kBold) != 0) width += m.overhang;
    if ((style & kItalic) != 0 && box.outline) {
      width += static_cast<int>((kItalicShear * m.height) >> 16);
    }
    const int left = Floor64(penX) + box.left;
    const int top = Floor64(penY) - box.top;
    minx = std::min(minx, left);
    maxx = std::max(maxx, left + width);
    miny = std::min(miny, top);
    maxy = std::max(maxy, top + box.rows);
  }
  // A text of spaces alone still has its advance.
  maxx = std::max(maxx, Floor64(x));
  out.xstart = minx < 0 ? -minx : 0;
  out.ystart = miny < 0 ? -miny : 0;
  out.width = maxx - minx;
  out.height = maxy - miny;
  return true;
}

// Unicode maps first, the full-range one before the basic one; the symbol map of a symbol
// font when it has nothing else.
void Typeface::SelectCharmap(FT_Face face) {
  FT_CharMap found = nullptr;
  for (int i = 0; i < face->num_charmaps && found == nullptr; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if (map->platform_id == 3 && map->encoding_id == 10) found = map;
  }
  for (int i = 0; i < face->num_charmaps && found == nullptr; ++i) {
    const FT_CharMap map = face->charmaps[i];
    if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
        (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0) {
      found = map;
    }
  }
  if (found != nullptr) FT_Set_Charmap(face, found);
}

// The glyph's ink box at the size set, from a cache: measuring loads and hints glyphs but
// never rasterises them.
bool Typeface::Box(unsigned glyph, GlyphBox& box) {
  const uint64_t key = (static_cast<uint64_t>(size_) << 32) | glyph;
  auto it = boxes_.find(key);
  if (it != boxes_.end()) {
    box = it->second;
    return true;
  }
  if (FT_Load_Glyph(face_, glyph, kLoadFlags) != 0) return false;
  const FT_GlyphSlot slot = face_->glyph;
  box.left = slot->bitmap_left;
  box.top = slot->bitmap_top;
  box.width = static_cast<int>(slot->bitmap.width);
  box.rows = static_cast<int>(slot->bitmap.rows);
  box.outline = slot->format == FT_GLYPH_FORMAT_OUTLINE;
  box.advance = slot->advance.x;
  if (box.left == 0 && box.top == 0 && box.width == 0 && box.rows == 0) {
    // No ink to preset a bitmap for (a space): the box of the glyph's own metrics.
    const FT_Glyph_Metrics& gm = slot->metrics;
    const int minx = Floor64(gm.horiBearingX);
    const int maxx = Ceil64(gm.horiBearingX + gm.width);
    const int maxy = Floor64(gm.horiBearingY);
    const int miny = maxy - Ceil64(gm.height);
    box.left = minx;
    box.top = maxy;
    box.rows = maxy - miny;
    box.width = maxx - minx;
  }
  if (boxes_.size() >= kBoxCacheSize) boxes_.clear();
  boxes_.emplace(key, box);
  return true;
}

}  // namespace fonts
