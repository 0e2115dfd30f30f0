#pragma once
// The toolkit's side of the font engine: open fonts for TFont descriptions, measured widths and
// rendered text masks. Internal to the toolkit; controls use TCanvas. Texts are Windows-1250,
// as the toolkit keeps them: they are converted for the font library only when something new
// is measured or rendered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Graphics.h"

namespace fonts {

// One face at one size and style, with what was measured in it. Kept for the program's life.
struct OpenFont;

// The open font for a description, or nullptr when no font file could be found or opened.
// Each font file is mapped into memory once; every size and style of it opens from those bytes.
OpenFont* Open(const TFont& font);

// The height of a line of text in the font: the font's own height, or more where the
// descenders and marks of the letters this toolkit draws (ogonek, cedilla, "g", "j") reach
// below it after rounding, so that every drawn pixel lies within the measured box.
int LineHeight(OpenFont* font);

// The advance width of the text in the font, from a cache: layouts that fit a font size to a
// box measure the same captions over and over, and each new measure shapes the text and hints
// its glyphs (it rasterises nothing).
int TextWidth(OpenFont* font, std::string_view cp1250);

// Coverage of rendered text, one byte per pixel (0 = none, 255 = full ink).
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

// The text rendered in the font, from a small cache, since the same captions are drawn at
// every repaint. Null for empty text or a failed render.
const TextMask* Render(OpenFont* font, std::string_view cp1250);

// Writes down what was found (the faces of family names, line heights) for the next start,
// when anything new was; the toolkit does at its end.
void Remember();

}  // namespace fonts
