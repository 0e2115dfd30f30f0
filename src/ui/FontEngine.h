#pragma once
// The toolkit's side of the font engine: open fonts for TFont descriptions and rendered text
// masks. Internal to the toolkit; controls use TCanvas.

#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Graphics.h"

namespace fonts {

// The open font for a description (one per face, size and style, kept for the program's
// life), or nullptr when no font file could be found or opened.
TTF_Font* Open(const TFont& font);

// The height of a line of text in the font: the font's own height, or more where the
// descenders and marks of the letters this toolkit draws (ogonek, cedilla, "g", "j") reach
// below it after rounding, so that every drawn pixel lies within the measured box.
int LineHeight(TTF_Font* font);

// The advance width of the UTF-8 text in the font, from a cache: the font engine keeps only a
// few hundred glyphs and reloads, and re-hints, the ones that collide.
int TextWidth(TTF_Font* font, const std::string& utf8);

// Coverage of rendered text, one byte per pixel (0 = none, 255 = full ink).
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

// The UTF-8 text rendered in the font, from a small cache, since the same captions are drawn
// at every repaint. Null for empty text or a failed render.
const TextMask* Render(TTF_Font* font, const std::string& utf8);

}  // namespace fonts
