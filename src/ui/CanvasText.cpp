// Text on the canvas: Windows-1250 captions measured and drawn with the same open font so that
// the extent is exactly the box the drawing fills.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Cp1250.h"
#include "ui/FontEngine.h"
#include "ui/Graphics.h"

fonts::OpenFont* TCanvas::OpenFont() {
  // Painting measures and draws many texts in one font; comparing the description is much
  // cheaper than finding the font by name each time.
  const bool same = openFont_ != nullptr && openSize_ == font_.Size() &&
                    openStyle_ == font_.Style().bits && openName_ == font_.Name();
  if (same) return openFont_;
  openFont_ = fonts::Open(font_);
  openName_ = font_.Name();
  openSize_ = font_.Size();
  openStyle_ = font_.Style().bits;
  return openFont_;
}

TSize TCanvas::TextExtent(const std::string& text) {
  fonts::OpenFont* font = OpenFont();
  if (!font) return {};
  return {fonts::TextWidth(font, text), fonts::LineHeight(font)};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!frame_) return;
  DrawText(clip_, x, y, text, brush_.Style() != TBrushStyle::bsClear);
  penPos_ = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  if (!frame_) return;
  FillRect(rect);
  DrawText(ToFrame(rect).Intersect(clip_), x, y, text, false);
}

void TCanvas::DrawText(const TRect& frameClip, int x, int y, const std::string& text,
                       bool fillBox) {
  fonts::OpenFont* font = OpenFont();
  if (!font) return;
  const TSize extent{fonts::TextWidth(font, text), fonts::LineHeight(font)};
  const TRect clip = frameClip.Intersect({0, 0, frame_->width, frame_->height});
  if (clip.IsEmpty()) return;
  const TPoint at{x + origin_.x, y + origin_.y};
  // The box is filled as any fill is, leaving out what opaque controls painted later cover.
  if (fillBox)
    FillFrameRect(TRect{at.x, at.y, at.x + extent.cx, at.y + extent.cy}.Intersect(clip),
                  ColorToPixel(brush_.Color()));
  const fonts::TextMask* mask = fonts::Render(font, text);
  if (!mask) return;
  const uint32_t ink = ColorToPixel(font_.Color());
  const uint32_t ir = (ink >> 16) & 0xFF;
  const uint32_t ig = (ink >> 8) & 0xFF;
  const uint32_t ib = ink & 0xFF;
  // The ink is kept within the measured box, so what a caller measured is what is drawn.
  const TRect box = TRect{at.x, at.y, at.x + std::min(mask->width, extent.cx),
                          at.y + std::min(mask->height, extent.cy)}
                        .Intersect(clip);
  for (int row = box.Top; row < box.Bottom; ++row) {
    uint32_t* line = frame_->pixels.data() + static_cast<size_t>(row) * frame_->width;
    const uint8_t* cover = mask->alpha.data() + static_cast<size_t>(row - at.y) * mask->width;
    for (int col = box.Left; col < box.Right; col += 8) {
      // Most of a text's box is bare, and the strokes' cores are solid ink: eight pixels of
      // the mask are tested at once, and a run of either is skipped or stored whole.
      const uint8_t* alpha = cover + (col - at.x);
      const int n = std::min(8, box.Right - col);
      if (n == 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, alpha, sizeof eight);
        if (eight == 0) continue;
        if (eight == ~uint64_t{0}) {
          std::fill(line + col, line + col + 8, ink);
          continue;
        }
      }
      for (int k = 0; k < n; ++k) {
        const uint32_t a = alpha[k];
        if (a == 0) continue;
        uint32_t& pixel = line[col + k];
        if (a == 255) {
          pixel = ink;
          continue;
        }
        const uint32_t d = pixel;
        const uint32_t na = 255 - a;
        const uint32_t r = (ir * a + ((d >> 16) & 0xFF) * na + 127) / 255;
        const uint32_t g = (ig * a + ((d >> 8) & 0xFF) * na + 127) / 255;
        const uint32_t b = (ib * a + (d & 0xFF) * na + 127) / 255;
        pixel = 0xFF000000u | (r << 16) | (g << 8) | b;
      }
    }
  }
}
