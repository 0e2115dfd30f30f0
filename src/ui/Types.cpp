#include "ui/Types.h"

namespace {

// The classic desktop scheme (the grey 3-D look of the 1990s desktops), indexed by the low
// byte of a system colour. Button faces are plain silver #C0C0C0, as on the screens the
// exercise was drawn for; values are #RRGGBB.
constexpr uint32_t kSystemColors[] = {
    0xC0C0C0,  // 0 scroll bar
    0x008080,  // 1 desktop background
    0x000080,  // 2 active caption
    0x808080,  // 3 inactive caption
    0xC0C0C0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x000000,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0xFFFFFF,  // 9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x000080,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3-D dark shadow
    0xDFDFDF,  // 22 3-D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
};
constexpr int kSystemColorCount = sizeof(kSystemColors) / sizeof(kSystemColors[0]);

}  // namespace

TColor ColorToRgb(TColor color) {
  if (color == clDefault) return ColorToRgb(clWindow);
  if (color < 0) {
    const int index = color & 0xFF;
    if (index < kSystemColorCount) return RgbHex(kSystemColors[index]);
    return clBlack;
  }
  return color & 0xFFFFFF;
}

uint32_t ColorToPixel(TColor color) {
  const uint32_t bgr = static_cast<uint32_t>(ColorToRgb(color));
  const uint32_t r = bgr & 0xFF;
  const uint32_t g = (bgr >> 8) & 0xFF;
  const uint32_t b = (bgr >> 16) & 0xFF;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}
