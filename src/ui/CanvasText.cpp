// Text on the canvas: Windows-1250 captions measured and drawn with the same open font so that
// the extent is exactly the box the drawing fills.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/Cp1250.h"
#include "ui/FontEngine.h"
#include "ui/Graphics.h"

// The mask's bytes are read eight at a time as one word, the first pixel in the lowest byte.
static_assert(std::endian::native == std::endian::little);

namespace {

uint32_t Blend(uint32_t ink, uint32_t d, uint32_t a) {
  const uint32_t na = 255 - a;
  const uint32_t r = (((ink >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * na + 127) / 255;
  const uint32_t g = (((ink >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 127) / 255;
  const uint32_t b = ((ink & 0xFF) * a + (d & 0xFF) * na + 127) / 255;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The ink blended over one background colour, by coverage, computed as it is first needed:
// text is drawn over a plain fill almost always, so the partly covered pixels of a caption take
// few distinct values. The arithmetic is the blend's own, so a looked-up pixel is the pixel
// computed. Over a background that keeps changing (a picture), starting the table again costs
// more than the blend, so after a few changes the pixels are computed.
class BlendTable {
 public:
  explicit BlendTable(uint32_t ink) : ink_(ink) {}
  uint32_t Over(uint32_t d, uint32_t a) {
    if (d != back_ || starts_ == 0) {
      if (starts_ == kMaxStarts) return Blend(ink_, d, a);
      ++starts_;
      back_ = d;
      pixels_.fill(0);
    }
    // 0 is not computed yet: a blend is always opaque.
    uint32_t& pixel = pixels_[a];
    if (pixel == 0) pixel = Blend(ink_, d, a);
    return pixel;
  }

 private:
  static constexpr int kMaxStarts = 4;
  uint32_t ink_;
  uint32_t back_ = 0;
  int starts_ = 0;
  std::array<uint32_t, 256> pixels_{};
};

}  // namespace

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

int TCanvas::TextWidth(const std::string& text) {
  fonts::OpenFont* font = OpenFont();
  return font != nullptr ? fonts::TextWidth(font, text) : 0;
}

int TCanvas::TextHeight(const std::string&) {
  fonts::OpenFont* font = OpenFont();
  return font != nullptr ? fonts::LineHeight(font) : 0;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  if (!frame_) return;
  DrawText(clip_, x, y, text,
           brush_.Style() != TBrushStyle::bsClear ? TextBox::Filled : TextBox::Clear);
  penPos_ = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
  if (!frame_) return;
  FillRect(rect);
  DrawText(ToFrame(rect).Intersect(clip_), x, y, text, TextBox::Clear);
}

void TCanvas::DrawText(const TRect& frameClip, int x, int y, const std::string& text,
                       TextBox background) {
  fonts::OpenFont* font = OpenFont();
  if (!font) return;
  const TSize extent{fonts::TextWidth(font, text), fonts::LineHeight(font)};
  const TRect clip = frameClip.Intersect({0, 0, frame_->width, frame_->height});
  if (clip.IsEmpty()) return;
  const TPoint at{x + origin_.x, y + origin_.y};
  // The box is filled as any fill is, leaving out what opaque controls painted later cover.
  if (background == TextBox::Filled)
    FillFrameRect(TRect{at.x, at.y, at.x + extent.cx, at.y + extent.cy}.Intersect(clip),
                  ColorToPixel(brush_.Color()));
  const fonts::TextMask* mask = fonts::Render(font, text);
  if (!mask) return;
  const uint32_t ink = ColorToPixel(font_.Color());
  BlendTable blend(ink);
  // The ink is kept within the measured box, so what a caller measured is what is drawn.
  const TRect box = TRect{at.x, at.y, at.x + std::min(mask->width, extent.cx),
                          at.y + std::min(mask->height, extent.cy)}
                        .Intersect(clip);
  for (int row = box.Top; row < box.Bottom; ++row) {
    uint32_t* line = frame_->pixels.data() + static_cast<size_t>(row) * frame_->width;
    const uint8_t* cover = mask->alpha.data() + static_cast<size_t>(row - at.y) * mask->width;
    for (int col = box.Left; col < box.Right; col += 8) {
      // Most of a text's box is bare, and the strokes' cores are solid ink: eight pixels of
      // the mask are tested at once, a bare or solid run is skipped or stored whole, and in
      // the others only the inked pixels are visited.
      const uint8_t* alpha = cover + (col - at.x);
      const int n = std::min(8, box.Right - col);
      uint64_t eight = 0;
      if (n == 8)
        std::memcpy(&eight, alpha, sizeof eight);
      else  // the row's last few pixels; the word's other bytes stay bare
        std::memcpy(&eight, alpha, static_cast<size_t>(n));
      if (eight == 0) continue;
      if (n == 8 && eight == ~uint64_t{0}) {
        std::fill(line + col, line + col + 8, ink);
        continue;
      }
      // The top bit of each byte that is not zero.
      constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
      uint64_t inked = (((eight & kLow7) + kLow7) | eight) & ~kLow7;
      for (; inked != 0; inked &= inked - 1) {
        const int k = std::countr_zero(inked) / 8;
        const uint32_t a = alpha[k];
        uint32_t& pixel = line[col + k];
        if (a == 255) {
          pixel = ink;
          continue;
        }
        pixel = blend.Over(pixel, a);
      }
    }
  }
}
