// The font engine: open fonts for the toolkit's font descriptions, the widths measured in them
// and the masks of the texts drawn in them. Its parts: the lookup of a family's file
// (FontLookup.cpp, fontconfig) and its answers remembered between runs (FaceCache.cpp), a face
// at its sizes with text shaped in it (Typeface.cpp, FreeType and HarfBuzz) and the glyphs
// rasterised (GlyphImages.cpp).
//
// The layouts, the reference images of the tests and the screens the therapists know were all
// made with the text metrics of this engine, so they are kept exactly: metrics rounded outwards
// from the face's own, a box that holds every glyph's ink box at its whole-pixel pen position, the
// hinted advances and kerning the shaper gives, synthetic bold smeared to the right by a tenth
// of the em and synthetic italic sheared by 12 degrees, and overlapping glyphs combined by the
// larger bits of their coverage (a bitwise or), as the text library used before this one did.

#include <freetype/freetype.h>
#include <hb.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

#include "base/Cp1250.h"
#include "platform/Files.h"
#include "ui/FaceCache.h"
#include "ui/FontEngine.h"
#include "ui/FontLookup.h"
#include "ui/FontStyle.h"
#include "ui/Typeface.h"

namespace fonts {
namespace {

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

}  // namespace

// One face at one size and style, with what was measured in it. Family names that resolve to
// the same face ("Arial" and "MS Sans Serif" both find Liberation Sans) share it, and with it
// the widths and the line height measured.
struct OpenFont {
  Typeface* face = nullptr;
  std::string file;  // the face's file and its index there
  int index = 0;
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

  FaceFile Resolve(const std::string& family, bool bold, bool italic) {
    const FaceKey key{family, bold, italic};
    auto it = remembered_.faces.find(key);
    if (it != remembered_.faces.end()) return it->second;
    // Only a family the remembered faces do not hold (or none remembered) sets fontconfig up;
    // its answers are then remembered with what they were found from.
    if (!lookupStarted_) {
      StartFontLookup();
      lookupStarted_ = true;
    }
    FaceFile face = MatchFace(family, bold, italic);
    remembered_.faces.emplace(key, face);
    Watch(LookupInputs());
    if (!face.file.empty()) Watch({face.file});
    Remember();
    return face;
  }

  // Writes down what was found, when anything was found since the last time.
  void Remember() {
    if (!changed_ || cachePath_.empty()) return;
    if (SaveFaceCache(cachePath_, context_, remembered_)) changed_ = false;
  }

  OpenFont* Open(const TFont& font) {
    if (library_ == nullptr || buffer_ == nullptr) return nullptr;
    const int size = font.Size() < 1 ? 1 : font.Size();
    auto family = open_.find(std::string_view(font.Name()));
    if (family == open_.end()) family = open_.emplace(font.Name(), Sizes{}).first;
    const std::pair<int, uint32_t> key{size, font.Style().bits};
    auto it = family->second.find(key);
    if (it != family->second.end()) return it->second;
    OpenFont*& opened = family->second[key];
    const bool bold = font.Style().Contains(fsBold);
    const bool italic = font.Style().Contains(fsItalic);
    const FaceFile face = Resolve(font.Name(), bold, italic);
    Typeface* typeface = face.file.empty() ? nullptr : FaceOf(face.file, face.index);
    if (typeface == nullptr) return nullptr;
    unsigned style = 0;
    if (face.syntheticBold && !typeface->IsBold()) style |= kBold;
    if (face.syntheticItalic && !typeface->IsItalic()) style |= kItalic;
    if (font.Style().Contains(fsUnderline)) style |= kUnderline;
    if (font.Style().Contains(fsStrikeOut)) style |= kStrikeOut;
    const auto sized = std::make_tuple(typeface, size, style);
    if (auto known = sized_.find(sized); known != sized_.end()) {
      opened = known->second.face != nullptr ? &known->second : nullptr;
      return opened;
    }
    OpenFont& made = sized_[sized];
    if (!typeface->SetSize(size)) return nullptr;
    made.face = typeface;
    made.file = face.file;
    made.index = face.index;
    made.size = size;
    made.style = style;
    made.metrics = typeface->Metrics(style);
    opened = &made;
    return opened;
  }

  int LineHeight(OpenFont* font) {
    if (font == nullptr) return 0;
    if (font->lineHeight >= 0) return font->lineHeight;
    // Letters with the deepest descenders and the highest marks of the code page, in UTF-8:
    // "ą ę Ą Ę ç ş ţ" and "Ż Ś Ó Ł" after the plain ones.
    constexpr char kProbe[] =
        "gjpqy()[]{}|_\xC4\x85\xC4\x99\xC4\x84\xC4\x98\xC3\xA7\xC5\x9F\xC5\xA3"
        "\xC5\xBB\xC5\x9A\xC3\x93\xC5\x81";
    const HeightKey key{font->file, font->index, font->size, font->style};
    if (auto known = remembered_.heights.find(key); known != remembered_.heights.end())
      return font->lineHeight = known->second;
    int height = font->metrics.height;
    if (Lay(font, kProbe)) height = std::max(height, layout_.height);
    font->lineHeight = height;
    remembered_.heights.emplace(key, height);
    changed_ = true;
    return height;
  }

  int TextWidth(OpenFont* font, std::string_view cp1250) {
    if (font == nullptr || cp1250.empty()) return 0;
    auto it = font->widths.find(cp1250);
    if (it != font->widths.end()) return it->second;
    const int w = MeasuredWidth(font, cp1250);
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
  // Sizes and styles of one family name, each looked up once (null: no font for it).
  using Sizes = std::map<std::pair<int, uint32_t>, OpenFont*>;
  static constexpr size_t kMaskCacheSize = 512;
  static constexpr size_t kMaskCacheBytes = 8u << 20;  // every caption of a screen many times
  static constexpr size_t kWidthCacheSize = 8192;
  static constexpr size_t kWidthCacheBytes = 1u << 20;
  size_t maskBytes_ = 0;

  // The width of a text in a font, remembered from an earlier run or measured now (a short
  // text is remembered for the next).
  int MeasuredWidth(OpenFont* font, std::string_view cp1250) {
    const bool remember = cp1250.size() <= kMaxRememberedText;
    WidthKey key;
    if (remember) {
      key = WidthKey{font->file, font->index, font->size, font->style, std::string(cp1250)};
      if (auto known = remembered_.widths.find(key); known != remembered_.widths.end()) {
        known->second.used = true;
        return known->second.width;
      }
    }
    if (!Lay(font, Cp1250ToUtf8(cp1250).c_str())) return 0;
    if (remember) {
      remembered_.widths.emplace(std::move(key), RememberedWidth{layout_.width, true});
      changed_ = true;
    }
    return layout_.width;
  }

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
    const platform::MappedFile bytes = FileBytes(file);
    auto& typeface = typefaces_[key];
    if (bytes.data != nullptr) typeface = Typeface::Open(library_, bytes.data, bytes.size, index);
    return typeface.get();
  }

  // The whole font file, mapped at its first use; null data when it cannot be read. The faces
  // read their glyphs from these bytes for the program's life, and only what they read of a
  // file (half a megabyte, most of it glyphs no caption uses) is ever loaded.
  platform::MappedFile FileBytes(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    return files_.emplace(path, platform::MapWholeFile(path)).first->second;
  }

  Engine() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    buffer_ = hb_buffer_create();
    if (!hb_buffer_allocation_successful(buffer_)) buffer_ = nullptr;
    // The heights depend on the libraries that hint and shape the letters, and on how they
    // are measured here (kMeasuring: change it with the measuring).
    FT_Int major = 0;
    FT_Int minor = 0;
    FT_Int patch = 0;
    if (library_ != nullptr) FT_Library_Version(library_, &major, &minor, &patch);
    context_ = LookupContext() + " freetype " + std::to_string(major) + "." +
               std::to_string(minor) + "." + std::to_string(patch) + " harfbuzz " +
               hb_version_string() + " measuring " + std::to_string(kMeasuring);
    cachePath_ = FaceCachePath();
    LoadFaceCache(cachePath_, context_, remembered_);
  }

  FT_Library library_ = nullptr;
  // One shaping buffer for every text: the engine runs on the toolkit's one thread.
  hb_buffer_t* buffer_ = nullptr;
  Layout layout_;  // the text laid out last, its glyph list reused
  // The paths not watched yet, as they are now.
  void Watch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
      if (remembered_.watched.count(path) == 0)
        remembered_.watched.emplace(path, platform::StampOf(path));
    changed_ = true;
  }

  // The way line heights are measured (the probe's letters, the box of a layout); a new one
  // makes what was remembered of the old one useless.
  static constexpr int kMeasuring = 1;
  // Captions are short; a typed text and its every prefix (measured for the caret) are not
  // worth remembering.
  static constexpr size_t kMaxRememberedText = 64;
  std::string context_;
  std::string cachePath_;  // where the engine remembers what it found; empty: nowhere
  bool lookupStarted_ = false;
  bool changed_ = false;  // found something not written down yet
  Remembered remembered_;
  std::map<std::string, Sizes, std::less<>> open_;
  // Every face at every size and style opened (a face of null: the size failed).
  std::map<std::tuple<Typeface*, int, unsigned>, OpenFont> sized_;
  std::map<std::string, platform::MappedFile> files_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Typeface>> typefaces_;
  std::map<MaskKey, Cached, TextKeyLess> masks_;
  std::list<MaskKey> order_;
};

}  // namespace

void Remember() { Engine::Get().Remember(); }

std::string ResolveFamily(const std::string& family, TFontStyles style) {
  return Engine::Get().Resolve(family, style.Contains(fsBold), style.Contains(fsItalic)).file;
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
