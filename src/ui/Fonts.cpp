// Font lookup through fontconfig and the open-font cache over SDL_ttf.

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <fstream>
#include <list>
#include <map>
#include <string_view>
#include <tuple>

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

}  // namespace

// One face and style opened once, measuring at whatever size is asked: a layout that grows a
// font size by size until a caption fits measures dozens of sizes and draws at one or two,
// and every opened size costs the font library's and the shaper's own copies of the face's
// tables.
struct Measurer {
  TTF_Font* ttf = nullptr;
  int size = 0;  // the size it is set to now
};

struct OpenFont {
  Measurer* measurer = nullptr;
  int size = 0;
  // The face opened at this size for drawing, at the first text drawn in it.
  TTF_Font* ttf = nullptr;
  bool drawFailed = false;
  const std::vector<uint8_t>* bytes = nullptr;
  int faceIndex = 0;
  int style = TTF_STYLE_NORMAL;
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
    if (!ttfReady_) return nullptr;
    const int size = font.Size() < 1 ? 1 : font.Size();
    auto family = open_.find(std::string_view(font.Name()));
    if (family == open_.end()) family = open_.emplace(font.Name(), Sizes{}).first;
    const std::pair<int, uint32_t> key{size, font.Style().bits};
    auto it = family->second.find(key);
    if (it != family->second.end()) return it->second.measurer != nullptr ? &it->second : nullptr;
    OpenFont& opened = family->second[key];
    const bool bold = font.Style().Contains(fsBold);
    const bool italic = font.Style().Contains(fsItalic);
    const Face face = Resolve(font.Name(), bold, italic);
    const std::vector<uint8_t>* bytes = face.file.empty() ? nullptr : FileBytes(face.file);
    if (bytes == nullptr) return nullptr;
    int style = TTF_STYLE_NORMAL;
    if (face.syntheticBold) style |= TTF_STYLE_BOLD;
    if (face.syntheticItalic) style |= TTF_STYLE_ITALIC;
    if (font.Style().Contains(fsUnderline)) style |= TTF_STYLE_UNDERLINE;
    if (font.Style().Contains(fsStrikeOut)) style |= TTF_STYLE_STRIKETHROUGH;
    Measurer& measurer = measurers_[std::make_tuple(face.file, face.index, style)];
    if (measurer.ttf == nullptr) {
      measurer.ttf = OpenFace(*bytes, face.index, size, style);
      if (measurer.ttf == nullptr) return nullptr;
      measurer.size = size;
    }
    opened.measurer = &measurer;
    opened.size = size;
    opened.bytes = bytes;
    opened.faceIndex = face.index;
    opened.style = style;
    return &opened;
  }

  // The face set to the font's size for measuring.
  static TTF_Font* Measuring(OpenFont* font) {
    Measurer& m = *font->measurer;
    // Setting a size computes the metrics as opening at that size does, so a text measures
    // the same here as in the face it is drawn with.
    if (m.size != font->size && TTF_SetFontSizeDPI(m.ttf, font->size, 96, 96) == 0)
      m.size = font->size;
    return m.ttf;
  }

  static int LineHeight(OpenFont* font) {
    if (font == nullptr) return 0;
    if (font->lineHeight >= 0) return font->lineHeight;
    // Letters with the deepest descenders and the highest marks of the code page, in UTF-8:
    // "ą ę Ą Ę ç ş ţ" and "Ż Ś Ó Ł" after the plain ones.
    constexpr char kProbe[] =
        "gjpqy()[]{}|_\xC4\x85\xC4\x99\xC4\x84\xC4\x98\xC3\xA7\xC5\x9F\xC5\xA3"
        "\xC5\xBB\xC5\x9A\xC3\x93\xC5\x81";
    int w = 0;
    int h = 0;
    TTF_Font* ttf = Measuring(font);
    int height = TTF_FontHeight(ttf);
    if (TTF_SizeUTF8(ttf, kProbe, &w, &h) == 0 && h > height) height = h;
    font->lineHeight = height;
    return height;
  }

  static int TextWidth(OpenFont* font, std::string_view cp1250) {
    if (font == nullptr || cp1250.empty()) return 0;
    auto it = font->widths.find(cp1250);
    if (it != font->widths.end()) return it->second;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(Measuring(font), Cp1250ToUtf8(cp1250).c_str(), &w, &h) != 0) w = 0;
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
    if (font->ttf == nullptr && !font->drawFailed) {
      font->ttf = OpenFace(*font->bytes, font->faceIndex, font->size, font->style);
      font->drawFailed = font->ttf == nullptr;
    }
    if (font->ttf == nullptr) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font->ttf, Cp1250ToUtf8(cp1250).c_str(),
                                                   SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    TextMask mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.alpha.resize(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) {
        mask.alpha[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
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

  // A face opened from the file's bytes at a size, with the style and hinting every use of it
  // has; null when the font library refuses it.
  static TTF_Font* OpenFace(const std::vector<uint8_t>& bytes, int index, int size, int style) {
    // The bytes stay in memory for the program's life, so the stream can read them lazily,
    // as the font library streams glyphs, without a seek and a read of the file each.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return nullptr;
    TTF_Font* ttf = TTF_OpenFontIndexDPIRW(rw, 1, size, index, 96, 96);
    if (ttf == nullptr) return nullptr;
    TTF_SetFontStyle(ttf, style);
    TTF_SetFontHinting(ttf, TTF_HINTING_NORMAL);
    return ttf;
  }

  // The whole font file, read at its first use; null when it cannot be read.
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
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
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

  bool ttfReady_ = false;
  std::map<std::tuple<std::string, bool, bool>, Face> faces_;
  std::map<std::string, Sizes, std::less<>> open_;
  std::map<std::string, std::vector<uint8_t>> files_;
  std::map<std::tuple<std::string, int, int>, Measurer> measurers_;
  std::map<MaskKey, Cached, TextKeyLess> masks_;
  std::list<MaskKey> order_;
};

}  // namespace

std::string ResolveFamily(const std::string& family, bool bold, bool italic) {
  return Engine::Get().Resolve(family, bold, italic).file;
}

OpenFont* Open(const TFont& font) { return Engine::Get().Open(font); }

int LineHeight(OpenFont* font) { return Engine::LineHeight(font); }

int TextWidth(OpenFont* font, std::string_view cp1250) { return Engine::TextWidth(font, cp1250); }

const TextMask* Render(OpenFont* font, std::string_view cp1250) {
  return Engine::Get().Render(font, cp1250);
}

}  // namespace fonts
