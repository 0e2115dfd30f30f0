#pragma once
// The looks of the training screen: the standard one, and the clearer screen a host may ask for
// through the optional extension. "Duży tekst" gives the task texts a larger size at every
// screen size with lines spaced 1.5 and grows the board's cells to hold them (BoardLayout.cpp);
// "Wysoki kontrast" is the palette below: dark text on a light ground, and frames told apart by
// their thickness and pattern as well as by their hue, so that they are read without colour.

#include <array>

#include "training/model/BoardModel.h"
#include "ui/Types.h"

enum class TextSize { Standard, Large };
enum class Contrast { Standard, High };

struct ScreenChoice {
  TextSize text = TextSize::Standard;
  Contrast contrast = Contrast::Standard;
  friend bool operator==(const ScreenChoice&, const ScreenChoice&) = default;
};

// Large task texts: never below this size, in points, at any screen size, nor below the
// standard size of the screen; as large as kLargeTextPerHeight of the window's height where the
// task's texts fit. Lines are spaced kLargeLineSpacingPercent of the size.
constexpr int kLargeTaskTextMinPoints = 16;
constexpr int kLargeTextPerHeight = 28;  // the largest size is client height / 28 points
constexpr int kLargeLineSpacingPercent = 150;

// How a frame's band is drawn: whole, or in dashes, so that a wrong answer's frame differs
// from a right one's in shape as well as in colour.
enum class FramePattern { Solid, Dashed };

struct FrameLook {
  TColor pen;
  int width;  // the band's width in pixels (a frame of the board lies within its 8-pixel margin)
  FramePattern pattern;
};

struct BoardPalette {
  TColor board;  // the window, the centre panel and the cells' panels
  TColor cell;   // the face of a shown cell
  TColor cellBorder;
  int cellBorderWidth;
  TColor text;  // the task texts, the equal signs and the window's messages
  FrameLook cursor;
  std::array<FrameLook, 3> answerFrames;  // lit, by FrameMark
  std::array<FrameLook, 3> bigFrame;      // by BigFrameInk
};

// The palettes. The standard one holds the colours the training has always had; only the
// high-contrast one recolours the control bar (HighContrastBar).
const BoardPalette& PaletteFor(Contrast contrast);

// The control bar in high contrast: a white ground, and captions, readouts and words dark
// enough for 7:1 on every ground they stand on (the white of a button, the yellow of a pressed
// one, the info box).
struct BarPalette {
  TColor ground;
  TColor infoBox;
  TColor buttonFace;
  TColor buttonBorder;
  TColor text;   // every caption, readout and word that has no colour of its own
  TColor right;  // "TAK", "DOBRZE"
  TColor wrong;  // "NIE", "ŹLE"
  TColor other;  // "GOTOWE" and the other buttons' captions, blue in the standard bar
};
const BarPalette& HighContrastBar();

// The contrast ratio of two colours (1 to 21), from their relative luminance (the sRGB
// formula of the accessibility guidelines).
double ContrastRatio(TColor a, TColor b);
