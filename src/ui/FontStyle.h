#pragma once
// What the parts of the font engine share: FreeType's load flags, whole pixels from its 26.6
// fixed point, and the styles the engine draws itself. Internal to the toolkit's font engine.

#include <freetype/freetype.h>

namespace fonts {

// Hinted as the font's own instructions say, for anti-aliased drawing.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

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

}  // namespace fonts
