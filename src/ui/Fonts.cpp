// Font lookup through fontconfig, and text shaped with HarfBuzz and drawn with FreeType.
//
// The layouts, the reference images of the tests and the screens the therapists know were all
// made with the text metrics below, so they are kept exactly: metrics rounded outwards from
// the face's own, a box that holds every glyph's ink box at its whole-pixel pen position, the
// hinted advances and kerning the shaper gives, synthetic bold smeared to the right by a tenth
// of the em and synthetic italic sheared by 12 degrees, and overlapping glyphs combined by the
// larger bits of their coverage (a bitwise or), as the text library used before this one did.

#include <fontconfig/fontconfig.h>
#include <freetype/freetype.h>
#include <freetype/ftoutln.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "base/Cp1250.h"
#include "ui/FontEngine.h"

namespace fonts {
namespace {

// "MS Sans Serif" has no alias of fontconfig's own and would fall to DejaVu Sans, which is
// much wider; Liberation Sans keeps the layouts that were designed for it.
constexpr char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="same">
    <family>MS Sans Serif</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
  <alias binding="same">
    <family>MS Shell Dlg</family>
    <prefer><family>Liberation Sans</family></prefer>
  </alias>
</fontconfig>
)";

// Text is laid out for a 96 dpi screen, as the toolkit's point sizes assume.
constexpr FT_UInt kDpi = 96;

// The styles drawn here rather than by the face: bold and italic only where the face found
// has none of its own.
enum StyleBits : unsigned {
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
  kStrikeOut = 8,
};

// The x shift per unit of height of the synthetic italic, 16.16: tan(12 degrees).
constexpr FT_Fixed kItalicShear = 0x0366A;

// Whole pixels from 26.6 fixed point, rounded down and up.
constexpr int Floor64(FT_Pos v) { return static_cast<int>((v & -64) / 64); }
constexpr int Ceil64(FT_Pos v) { return Floor64(v + 63); }

struct Face {
  std::string file;
  int index = 0;
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

// A key of a per-text cache looked up without copying the text: the stored key owns its
// bytes, the probe only views them.
template <class Owner>
struct TextKey {
  Owner owner;
  std::string text;
};

struct TextKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.owner != b.owner) return a.owner < b.owner;
    return std::string_view(a.text) < std::string_view(b.text);
  }
};

template <class Owner>
struct TextProbe {
  Owner owner;
  std::string_view text;
};

// Where a glyph's ink lies from its pen position, in whole pixels (y up), as loaded and
// hinted, before a synthetic style widens it.
struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool outline = false;
};

// A rendered glyph: coverage, one byte per pixel, and its offset from the pen position.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool color = false;  // coverage of a colour glyph replaces what lies under it
  std::vector<uint8_t> coverage;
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
// used at: a layout that grows a font size by size until a caption fits measures dozens of
// sizes and draws at one or two, and each opened face would cost the font library's and the
// shaper's own tables again. Setting a size computes the metrics and the hinting as opening
// at that size does, so a text measures and draws the same whatever was used before.
class Typeface {
 public:
  static std::unique_ptr<Typeface> Open(FT_Library library, const std::vector<uint8_t>& bytes,
                                        int index) {
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index,
                           &face) != 0) {
      return nullptr;
    }
    // Only outlines scale to every size the layouts ask for.
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    SelectCharmap(face);
    // The shaper reads the face's tables straight from the bytes in memory (a face opened
    // from memory has no reading function), and loads glyphs with the hinting they are drawn
    // with, so that its advances are the hinted ones the glyphs are placed by.
    hb_font_t* shaper = hb_ft_font_create(face, nullptr);
    if (shaper == nullptr) {
      FT_Done_Face(face);
      return nullptr;
    }
    hb_ft_font_set_load_flags(shaper, kLoadFlags);
    return std::unique_ptr<Typeface>(new Typeface(face, shaper));
  }

  ~Typeface() {
    hb_font_destroy(shaper_);
    FT_Done_Face(face_);
  }
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  // The face set to the size for what follows; false when the font library refuses it.
  bool SetSize(int size) {
    if (size == size_) return true;
    size_ = 0;
    if (FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(size) * 64, kDpi, kDpi) != 0) {
      return false;
    }
    hb_ft_font_changed(shaper_);
    size_ = size;
    return true;
  }

  // Bold and italic of the face itself: a face that has them gets no synthetic ones.
  bool IsBold() const { return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
  bool IsItalic() const { return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

  // The line metrics at the size set, for a style.
  LineMetrics Metrics(unsigned style) const {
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

  // Shapes UTF-8 text at the size set into `out`; false when a glyph does not load.
  bool Lay(hb_buffer_t* buffer, const char* utf8, unsigned style, const LineMetrics& m,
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

  // The glyph rendered at the size set in the synthetic styles asked for; null when it does
  // not load or render. Valid until the next call.
  const GlyphImage* Image(unsigned glyph, unsigned style, const LineMetrics& m) {
    const bool bold = (style & kBold) != 0;
    const bool italic = (style & kItalic) != 0;
    const uint64_t key = (static_cast<uint64_t>(size_) << 34) | (uint64_t{bold} << 33) |
                         (uint64_t{italic} << 32) | glyph;
    auto it = images_.find(key);
    if (it != images_.end()) return &it->second;
    GlyphImage image;
    if (!Render(glyph, bold, italic, m.overhang, image)) return nullptr;
    // A glyph is a few hundred bytes; the bound only stops an endless stream of sizes.
    if (imageBytes_ + image.coverage.size() > kImageCacheBytes) {
      images_.clear();
      imageBytes_ = 0;
    }
    imageBytes_ += image.coverage.size();
    return &images_.emplace(key, std::move(image)).first->second;
  }

 private:
  // Hinted as the font's own instructions say, for anti-aliased drawing.
  static constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
  static constexpr size_t kBoxCacheSize = 1u << 15;
  static constexpr size_t kImageCacheBytes = 4u << 20;

  Typeface(FT_Face face, hb_font_t* shaper) : face_(face), shaper_(shaper) {}

  // Unicode maps first, the full-range one before the basic one; the symbol map of a symbol
  // font when it has nothing else.
  static void SelectCharmap(FT_Face face) {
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
  bool Box(unsigned glyph, GlyphBox& box) {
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

  bool Render(unsigned glyph, bool bold, bool italic, int overhang, GlyphImage& image) {
    if (FT_Load_Glyph(face_, glyph, kLoadFlags | FT_LOAD_COLOR) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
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
  static uint8_t Coverage(const FT_Bitmap& src, const uint8_t* row, int col) {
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

  FT_Face face_;
  hb_font_t* shaper_;
  int size_ = 0;  // the size the face is set to now; 0 before the first
  std::unordered_map<uint64_t, GlyphBox> boxes_;
  std::unordered_map<uint64_t, GlyphImage> images_;
  size_t imageBytes_ = 0;
};

}  // namespace

// One face at one size and style, with what was measured in it.
struct OpenFont {
  Typeface* face = nullptr;
  int size = 0;
  unsigned style = 0;
  LineMetrics metrics;
  int lineHeight = -1;
  // Widths of the texts measured in this font, by their Windows-1250 bytes.
  std::map<std::string, int, std::less<>> widths;
  size_t widthBytes = 0;  // the bytes of the texts in `widths`
};

namespace {

class Engine {
 public:
  static Engine& Get() {
    // Fonts stay open for the program's life: controls paint until the very end, and closing
    // them from a static destructor would race the font library's own shutdown.
    static Engine* engine = new Engine();
    return *engine;
  }

  Face Resolve(const std::string& family, bool bold, bool italic) {
    const auto key = std::make_tuple(family, bold, italic);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    Face face = Match(family, bold, italic);
    faces_.emplace(key, face);
    return face;
  }

  OpenFont* Open(const TFont& font) {
    if (library_ == nullptr || buffer_ == nullptr) return nullptr;
    const int size = font.Size() < 1 ? 1 : font.Size();
    auto family = open_.find(std::string_view(font.Name()));
    if (family == open_.end()) family = open_.emplace(font.Name(), Sizes{}).first;
    const std::pair<int, uint32_t> key{size, font.Style().bits};
    auto it = family->second.find(key);
    if (it != family->second.end()) return it->second.face != nullptr ? &it->second : nullptr;
    OpenFont& opened = family->second[key];
    const bool bold = font.Style().Contains(fsBold);
    const bool italic = font.Style().Contains(fsItalic);
    const Face face = Resolve(font.Name(), bold, italic);
    Typeface* typeface = face.file.empty() ? nullptr : FaceOf(face.file, face.index);
    if (typeface == nullptr || !typeface->SetSize(size)) return nullptr;
    unsigned style = 0;
    if (face.syntheticBold && !typeface->IsBold()) style |= kBold;
    if (face.syntheticItalic && !typeface->IsItalic()) style |= kItalic;
    if (font.Style().Contains(fsUnderline)) style |= kUnderline;
    if (font.Style().Contains(fsStrikeOut)) style |= kStrikeOut;
    opened.face = typeface;
    opened.size = size;
    opened.style = style;
    opened.metrics = typeface->Metrics(style);
    return &opened;
  }

  int LineHeight(OpenFont* font) {
    if (font == nullptr) return 0;
    if (font->lineHeight >= 0) return font->lineHeight;
    // Letters with the deepest descenders and the highest marks of the code page, in UTF-8:
    // "ą ę Ą Ę ç ş ţ" and "Ż Ś Ó Ł" after the plain ones.
    constexpr char kProbe[] =
        "gjpqy()[]{}|_\xC4\x85\xC4\x99\xC4\x84\xC4\x98\xC3\xA7\xC5\x9F\xC5\xA3"
        "\xC5\xBB\xC5\x9A\xC3\x93\xC5\x81";
    int height = font->metrics.height;
    if (Lay(font, kProbe)) height = std::max(height, layout_.height);
    font->lineHeight = height;
    return height;
  }

  int TextWidth(OpenFont* font, std::string_view cp1250) {
    if (font == nullptr || cp1250.empty()) return 0;
    auto it = font->widths.find(cp1250);
    if (it != font->widths.end()) return it->second;
    const int w = Lay(font, Cp1250ToUtf8(cp1250).c_str()) ? layout_.width : 0;
    // Captions repeat, so the cache stays small in practice; a program that measures endless
    // distinct texts (every prefix of a long typed text, for its caret) only starts it over.
    if (font->widths.size() >= kWidthCacheSize ||
        font->widthBytes + cp1250.size() > kWidthCacheBytes) {
      font->widths.clear();
      font->widthBytes = 0;
    }
    font->widthBytes += cp1250.size();
    font->widths.emplace(std::string(cp1250), w);
    return w;
  }

  const TextMask* Render(OpenFont* font, std::string_view cp1250) {
    if (font == nullptr || cp1250.empty()) return nullptr;
    auto it = masks_.find(TextProbe<OpenFont*>{font, cp1250});
    if (it != masks_.end()) {
      order_.splice(order_.begin(), order_, it->second.age);
      return &it->second.mask;
    }
    TextMask mask;
    if (!Draw(font, Cp1250ToUtf8(cp1250).c_str(), mask)) return nullptr;
    // Bounded by count and by bytes: a few hundred long typed texts would otherwise keep
    // hundreds of megabytes of pixels.
    const size_t bytes = mask.alpha.size();
    while (!order_.empty() &&
           (masks_.size() >= kMaskCacheSize || maskBytes_ + bytes > kMaskCacheBytes)) {
      const auto oldest = masks_.find(order_.back());
      maskBytes_ -= oldest->second.mask.alpha.size();
      masks_.erase(oldest);
      order_.pop_back();
    }
    maskBytes_ += bytes;
    MaskKey key{font, std::string(cp1250)};
    order_.push_front(key);
    auto inserted = masks_.emplace(std::move(key), Cached{std::move(mask), order_.begin()});
    return &inserted.first->second.mask;
  }

 private:
  using MaskKey = TextKey<OpenFont*>;
  struct Cached {
    TextMask mask;
    std::list<MaskKey>::iterator age;
  };
  // Sizes and styles of one family name, each opened once.
  using Sizes = std::map<std::pair<int, uint32_t>, OpenFont>;
  static constexpr size_t kMaskCacheSize = 512;
  static constexpr size_t kMaskCacheBytes = 8u << 20;  // every caption of a screen many times
  static constexpr size_t kWidthCacheSize = 8192;
  static constexpr size_t kWidthCacheBytes = 1u << 20;
  size_t maskBytes_ = 0;

  // Lays the text out in the font into `layout_`; false when the font fails it.
  bool Lay(OpenFont* font, const char* utf8) {
    return font->face->SetSize(font->size) &&
           font->face->Lay(buffer_, utf8, font->style, font->metrics, layout_);
  }

  // The text's coverage: each glyph's or-ed in at its whole-pixel pen position and clipped
  // to the box, then the underline and the strike-out line across the whole box. False for a
  // text of no width or a glyph that fails.
  bool Draw(OpenFont* font, const char* utf8, TextMask& mask) {
    if (!Lay(font, utf8) || layout_.width == 0) return false;
    const int w = layout_.width;
    const int h = layout_.height;
    mask.width = w;
    mask.height = h;
    mask.alpha.assign(static_cast<size_t>(w) * h, 0);
    for (const Layout::Placed& placed : layout_.glyphs) {
      const GlyphImage* image = font->face->Image(placed.glyph, font->style, font->metrics);
      if (image == nullptr) return false;
      const int x = layout_.xstart + Floor64(placed.x) + image->left;
      const int y = layout_.ystart + Floor64(placed.y) - image->top;
      const int col0 = std::max(0, -x);
      const int col1 = std::min(image->width, w - x);
      for (int row = std::max(0, -y); row < std::min(image->rows, h - y); ++row) {
        const uint8_t* in = image->coverage.data() + static_cast<size_t>(row) * image->width;
        uint8_t* out = mask.alpha.data() + static_cast<size_t>(y + row) * w;
        for (int col = col0; col < col1; ++col) {
          uint8_t& pixel = out[x + col];
          pixel = image->color ? in[col] : static_cast<uint8_t>(pixel | in[col]);
        }
      }
    }
    const LineMetrics& m = font->metrics;
    if ((font->style & kUnderline) != 0) Line(mask, layout_.ystart + m.underlineTop, m.thickness);
    if ((font->style & kStrikeOut) != 0) Line(mask, layout_.ystart + m.strikeTop, m.thickness);
    return true;
  }

  static void Line(TextMask& mask, int top, int thickness) {
    const int bottom = std::min(mask.height, top + thickness);
    for (int row = std::max(0, top); row < bottom; ++row) {
      std::fill_n(mask.alpha.begin() + static_cast<ptrdiff_t>(row) * mask.width, mask.width,
                  uint8_t{255});
    }
  }

  // The face of a font file, opened at its first use; null when it cannot be read or opened.
  Typeface* FaceOf(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    auto it = typefaces_.find(key);
    if (it != typefaces_.end()) return it->second.get();
    const std::vector<uint8_t>* bytes = FileBytes(file);
    auto& typeface = typefaces_[key];
    if (bytes != nullptr) typeface = Typeface::Open(library_, *bytes, index);
    return typeface.get();
  }

  // The whole font file, read at its first use; null when it cannot be read. The faces read
  // their glyphs from these bytes for the program's life.
  const std::vector<uint8_t>* FileBytes(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.empty() ? nullptr : &it->second;
    std::vector<uint8_t>& bytes = files_[path];
    // One read of the known size: no growing buffer (a font file is half a megabyte), no
    // copy a byte at a time.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      in.seekg(0);
      if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) bytes.clear();
    }
    return bytes.empty() ? nullptr : &bytes;
  }

  Engine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    buffer_ = hb_buffer_create();
    if (!hb_buffer_allocation_successful(buffer_)) buffer_ = nullptr;
    if (FcInit()) {
      FcConfig* config = FcConfigGetCurrent();
      FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
    }
  }

  static bool Usable(FcPattern* font) {
    // Type 1 and bitmap fonts are installed beside the TrueType ones; only outline formats
    // that render with the metrics the layouts expect are taken.
    FcChar8* format = nullptr;
    if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
    const std::string f = reinterpret_cast<const char*>(format);
    FcBool scalable = FcFalse;
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    return scalable && (f == "TrueType" || f == "CFF");
  }

  static Face Match(const std::string& family, bool bold, bool italic) {
    Face face;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (sorted) {
      for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = FcFontRenderPrepare(nullptr, pattern, sorted->fonts[i]);
        if (!font) continue;
        FcChar8* file = nullptr;
        if (Usable(font) && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
          face.file = reinterpret_cast<const char*>(file);
          int index = 0;
          FcPatternGetInteger(font, FC_INDEX, 0, &index);
          face.index = index;
          int weight = FC_WEIGHT_REGULAR;
          int slant = FC_SLANT_ROMAN;
          FcPatternGetInteger(sorted->fonts[i], FC_WEIGHT, 0, &weight);
          FcPatternGetInteger(sorted->fonts[i], FC_SLANT, 0, &slant);
          face.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
          face.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
        }
        FcPatternDestroy(font);
        if (!face.file.empty()) break;
      }
      FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return face;
  }

  FT_Library library_ = nullptr;
  // One shaping buffer for every text: the engine runs on the toolkit's one thread.
  hb_buffer_t* buffer_ = nullptr;
  Layout layout_;  // the text laid out last, its glyph list reused
  std::map<std::tuple<std::string, bool, bool>, Face> faces_;
  std::map<std::string, Sizes, std::less<>> open_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Typeface>> typefaces_;
  std::map<MaskKey, Cached, TextKeyLess> masks_;
  std::list<MaskKey> order_;
};

}  // namespace

std::string ResolveFamily(const std::string& family, bool bold, bool italic) {
  return Engine::Get().Resolve(family, bold, italic).file;
}

OpenFont* Open(const TFont& font) { return Engine::Get().Open(font); }

int LineHeight(OpenFont* font) { return Engine::Get().LineHeight(font); }

int TextWidth(OpenFont* font, std::string_view cp1250) {
  return Engine::Get().TextWidth(font, cp1250);
}

const TextMask* Render(OpenFont* font, std::string_view cp1250) {
  return Engine::Get().Render(font, cp1250);
}

}  // namespace fonts
