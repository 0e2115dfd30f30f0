#pragma once
// Finding the font file of a family and style through fontconfig. Internal to the toolkit's font
// engine.

#include <string>
#include <vector>

namespace fonts {

// The face of a font file that a family and style resolve to, and the styles the engine must
// draw itself because that face lacks them. `file` is empty when nothing usable was found.
struct FaceFile {
  std::string file;
  int index = 0;
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

// Starts fontconfig with the toolkit's own family aliases; once, before the first match.
void StartFontLookup();

// What the answers depend on besides files, as one line of text: fontconfig's version, the
// toolkit's aliases, and the environment fontconfig reads (its configuration's place, the
// user's folders, the language it ranks fonts for). Needs no StartFontLookup.
std::string LookupContext();

// The files and folders whose change may change an answer: the configuration fontconfig read,
// the folders it finds fonts in and keeps its caches in, and the places of a user's own
// configuration, watched even while they do not exist. After StartFontLookup only.
std::vector<std::string> LookupInputs();

// The best scalable TrueType or CFF face for the family in the style (fontconfig's sorted
// matches, the first usable one).
FaceFile MatchFace(const std::string& family, bool bold, bool italic);

}  // namespace fonts
