// FontLookup.h on Windows, which has no fontconfig: a family is one of the Liberation families
// (the same faces, and so the same layouts, as on Linux) by its name or the names of the
// Windows fonts they stand in for, and its files are looked for in the folder "fonts" beside
// the program, where the installer puts them, then in the system's fonts folder, where the
// Windows fonts of the same metrics serve when the program's own are missing.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/Files.h"
#include "platform/windows/Wide.h"
#include "ui/FontLookup.h"

namespace fonts {
namespace {

struct Family {
  std::string_view name;
  // The Liberation files of the four styles, and the Windows files of the same metrics, in the
  // order regular, bold, italic, bold italic.
  std::array<std::string_view, 4> liberation;
  std::array<std::string_view, 4> system;
};

constexpr Family kFamilies[] = {
    {"Liberation Sans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"},
     {"arial.ttf", "arialbd.ttf", "ariali.ttf", "arialbi.ttf"}},
    {"Liberation Serif",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"},
     {"times.ttf", "timesbd.ttf", "timesi.ttf", "timesbi.ttf"}},
    {"Liberation Mono",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"},
     {"cour.ttf", "courbd.ttf", "couri.ttf", "courbi.ttf"}},
};

// The names that stand for each family, as fontconfig's metric aliases and the toolkit's own
// ("MS Sans Serif" and "MS Shell Dlg" keep the layouts designed for Liberation Sans). Any other
// name is Liberation Sans too.
constexpr std::pair<std::string_view, size_t> kAliases[] = {
    {"liberation sans", 0},  {"arial", 0},           {"helvetica", 0},  {"ms sans serif", 0},
    {"ms shell dlg", 0},     {"ms shell dlg 2", 0},  {"sans-serif", 0}, {"sans", 0},
    {"liberation serif", 1}, {"times new roman", 1}, {"times", 1},      {"serif", 1},
    {"liberation mono", 2},  {"courier new", 2},     {"courier", 2},    {"monospace", 2},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

const Family& FamilyOf(const std::string& name) {
  const std::string lower = Lower(name);
  for (const auto& [alias, family] : kAliases) {
    if (alias == lower) return kFamilies[family];
  }
  return kFamilies[0];
}

std::string SystemFontsFolder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::string folder;
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, windows, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
  folder.resize(static_cast<size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, windows, static_cast<int>(n), folder.data(), size, nullptr,
                      nullptr);
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return folder + "/Fonts";
}

// The folder "fonts" beside the library holding this code (libui.dll, which the installer puts
// beside the program): not ExecutableFolder(), which a host may point at another archive's
// folder, where no fonts are.
std::string ProgramFontsFolder() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&ProgramFontsFolder), &self)) {
    return platform::ExecutableFolder() + "/fonts";
  }
  wchar_t file[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, file, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return platform::ExecutableFolder() + "/fonts";
  const std::string path = platform::windows::SlashPath(std::wstring(file, n));
  return path.substr(0, path.rfind('/')) + "/fonts";
}

}  // namespace

void StartFontLookup() {}

std::string LookupContext() {
  // The table's families, by a hash of their files' names: another build's table answers
  // differently; and the two folders the files come from.
  uint64_t hash = 1469598103934665603ull;
  for (const Family& family : kFamilies) {
    for (const auto& files : {family.liberation, family.system}) {
      for (const std::string_view file : files) {
        for (const char c : file) {
          hash ^= static_cast<unsigned char>(c);
          hash *= 1099511628211ull;
        }
      }
    }
  }
  return "windows fonts " + std::to_string(hash) + " " + ProgramFontsFolder() + " " +
         SystemFontsFolder();
}

std::vector<std::string> LookupInputs() { return {ProgramFontsFolder(), SystemFontsFolder()}; }

FaceFile MatchFace(const std::string& family, bool bold, bool italic) {
  const Family& found = FamilyOf(family);
  const size_t wanted = (bold ? 1 : 0) + (italic ? 2 : 0);
  FaceFile face;
  // The style asked for, else the regular face drawn bold or slanted by the engine.
  for (const size_t style : {wanted, size_t{0}}) {
    for (const auto& [folder, files] : {std::pair{ProgramFontsFolder(), found.liberation},
                                        std::pair{SystemFontsFolder(), found.system}}) {
      const std::string path = folder + "/" + std::string(files[style]);
      if (platform::FileExists(path)) {
        face.file = path;
        face.syntheticBold = bold && (style & 1) == 0;
        face.syntheticItalic = italic && (style & 2) == 0;
        return face;
      }
    }
  }
  return face;
}

}  // namespace fonts
