#include "ui/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Files.h"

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

bool Usable(FcPattern* font) {
  // Type 1 and bitmap fonts are installed beside the TrueType ones; only outline formats
  // that render with the metrics the layouts expect are taken.
  FcChar8* format = nullptr;
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string f = reinterpret_cast<const char*>(format);
  FcBool scalable = FcFalse;
  FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
  return scalable && (f == "TrueType" || f == "CFF");
}

}  // namespace

void StartFontLookup() {
  if (FcInit()) {
    FcConfig* config = FcConfigGetCurrent();
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue);
  }
}

std::string LookupContext() {
  // The aliases by a hash of their text: another build's aliases answer differently.
  uint64_t hash = 1469598103934665603ull;
  for (const char c : std::string_view(kAliases)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  std::string context =
      "fontconfig " + std::to_string(FcGetVersion()) + " aliases " + std::to_string(hash);
  for (const char* name :
       {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
        "XDG_DATA_HOME", "XDG_CACHE_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    context += std::string(" ") + name + (value != nullptr ? "=" + std::string(value) : "-");
  }
  return context;
}

std::vector<std::string> LookupInputs() {
  std::vector<std::string> inputs;
  FcConfig* config = FcConfigGetCurrent();
  for (FcStrList* list : {FcConfigGetConfigFiles(config), FcConfigGetConfigDirs(config),
                          FcConfigGetFontDirs(config), FcConfigGetCacheDirs(config)}) {
    if (list == nullptr) continue;
    while (FcChar8* path = FcStrListNext(list)) inputs.emplace_back(reinterpret_cast<char*>(path));
    FcStrListDone(list);
  }
  // A user's configuration that did not exist when fontconfig started is not among the files
  // it read; its creation must still be seen.
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string home = platform::HomeFolder();
  if (configHome != nullptr && configHome[0] == '/') {
    inputs.push_back(std::string(configHome) + "/fontconfig");
  } else if (!home.empty()) {
    inputs.push_back(home + "/.config/fontconfig");
  }
  if (!home.empty()) {
    inputs.push_back(home + "/.fonts.conf");
    inputs.push_back(home + "/.fonts.conf.d");
  }
  return inputs;
}

FaceFile MatchFace(const std::string& family, bool bold, bool italic) {
  FaceFile face;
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

}  // namespace fonts
