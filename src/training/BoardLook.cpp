#include "training/BoardLook.h"

#include <cmath>

#include "training/QuendilorovexForm.h"

namespace {

constexpr int kFramePen = 8;

constexpr BoardPalette kStandard = {
    kBoardColour,
    kCellColour,
    clGreen,
    2,
    clWindowText,
    {kFrameYellow, kFramePen, FramePattern::Solid},
    {{{clGreen, kFramePen, FramePattern::Solid},
      {kRightGreen, kFramePen, FramePattern::Solid},
      {clRed, kFramePen, FramePattern::Solid}}},
    {{{kFrameYellow, kFramePen, FramePattern::Solid},
      {kRightGreen, kFramePen, FramePattern::Solid},
      {clRed, kFramePen, FramePattern::Solid}}},
};

// Right is a whole dark green band, wrong a dashed dark red one, the cursor a whole dark blue
// band; while answering, the big frame is a thin grey line beside the cursor's thick one.
constexpr TColor kDarkGreen = RgbHex(0x006100);
constexpr TColor kDarkRed = RgbHex(0xB00000);
constexpr BoardPalette kHighContrast = {
    RgbHex(0xE6E6E6),
    clWhite,
    clBlack,
    3,
    clBlack,
    {RgbHex(0x0A0A78), kFramePen, FramePattern::Solid},
    {{{clBlack, kFramePen, FramePattern::Solid},
      {kDarkGreen, kFramePen, FramePattern::Solid},
      {kDarkRed, kFramePen, FramePattern::Dashed}}},
    {{{RgbHex(0x404040), 4, FramePattern::Solid},
      {kDarkGreen, kFramePen, FramePattern::Solid},
      {kDarkRed, kFramePen, FramePattern::Dashed}}},
};

constexpr BarPalette kHighContrastBar = {
    clWhite, clWhite,          clWhite,          clBlack,
    clBlack, RgbHex(0x005C00), RgbHex(0xA00000), RgbHex(0x00007F),
};

double Channel(unsigned value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(TColor color) {
  const TColor rgb = ColorToRgb(color);
  return 0.2126 * Channel(rgb & 0xFF) + 0.7152 * Channel((rgb >> 8) & 0xFF) +
         0.0722 * Channel((rgb >> 16) & 0xFF);
}

}  // namespace

const BoardPalette& PaletteFor(Contrast contrast) {
  return contrast == Contrast::High ? kHighContrast : kStandard;
}

const BarPalette& HighContrastBar() { return kHighContrastBar; }

double ContrastRatio(TColor a, TColor b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
