#pragma once
// What the font engine found, remembered between runs in a small file of the user's cache
// folder: the font files that family names resolved to, so that a start does not set
// fontconfig up again (its whole configuration parsed, its caches of every font on the system
// read) while nothing it reads has changed, and what was measured in them (line heights, each
// of which hints some thirty letters at its size, and the widths of captions), so that laying
// the screens out again measures nothing. Internal to the toolkit's font engine.

#include <map>
#include <string>
#include <tuple>

#include "platform/Files.h"
#include "ui/FontLookup.h"

namespace fonts {

// A family name, bold, italic.
using FaceKey = std::tuple<std::string, bool, bool>;
using FaceMap = std::map<FaceKey, FaceFile>;
// A face's file and index in it, a size and the engine's style bits.
using HeightKey = std::tuple<std::string, int, int, unsigned>;
using HeightMap = std::map<HeightKey, int>;
// The same and a text (Windows-1250).
using WidthKey = std::tuple<std::string, int, int, unsigned, std::string>;
struct RememberedWidth {
  int width = 0;
  bool used = false;  // measured or asked for in this run
};
using WidthMap = std::map<WidthKey, RememberedWidth>;

struct Remembered {
  FaceMap faces;
  HeightMap heights;
  WidthMap widths;
  // Every file and folder the answers were found from (fontconfig's configuration, font
  // folders and caches, the faces' files), as each was when it was first looked at: a later
  // change, even one while the program ran, makes the next start look again.
  std::map<std::string, platform::FileStamp> watched;
};

// The file the engine keeps them in: "fonts" in the program's cache folder; empty when there
// is no such folder.
std::string FaceCachePath();

// What `path` remembers, when the file is whole, the user's own, was written for the same
// `context` (what the answers depend on besides files: see LookupContext, and the versions
// of the font libraries) and none of the paths it watches has changed since (each one's
// identity, size and times; one that was missing must still be missing). False otherwise, and
// `remembered` is left empty: the caller then finds everything again and saves it anew.
bool LoadFaceCache(const std::string& path, const std::string& context, Remembered& remembered);

// Writes it all, but no more than kMaxRememberedWidths widths (those used in this run first)
// and no text that cannot be written in the file (a tab or a line break in it). False when the
// file could not be written; a path or a family name that cannot be leaves it unwritten.
constexpr size_t kMaxRememberedWidths = 4096;
bool SaveFaceCache(const std::string& path, const std::string& context,
                   const Remembered& remembered);

}  // namespace fonts
