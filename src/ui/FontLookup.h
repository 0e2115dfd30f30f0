#pragma once
// Finding the font file of a family and style through fontconfig. Internal to the toolkit's font
// engine.

#include <string>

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

// The best scalable TrueType or CFF face for the family in the style (fontconfig's sorted
// matches, the first usable one).
FaceFile MatchFace(const std::string& family, bool bold, bool italic);

}  // namespace fonts
