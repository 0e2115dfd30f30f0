#include "ui/ScrollBar.h"

#include <algorithm>

#include "ui/WidgetPaint.h"

namespace {

constexpr int kMinThumb = 8;

}  // namespace

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 17, 121);
  SetColor(clBtnFace);
}

void TScrollBar::SetParams(int position, int min, int max, int pageSize) {
  // std::clamp needs min not above max, so a reversed range first collapses to min.
  if (max < min) max = min;
  pageSize = std::max(0, pageSize);
  position = std::clamp(position, min, max);
  if (position == position_ && min == min_ && max == max_ && pageSize == pageSize_) return;
  position_ = position;
  min_ = min;
  max_ = max;
  pageSize_ = pageSize;
  Invalidate();
}

// On a bar too short for two full buttons, they share the height and the track shrinks to at most
// a pixel.
int TScrollBar::ButtonSize() const { return std::min(Width(), Height() / 2); }

int TScrollBar::TrackLength() const { return std::max(0, Height() - 2 * ButtonSize()); }

int TScrollBar::ThumbLength() const {
  const int track = TrackLength();
  const long long range = static_cast<long long>(max_) - min_;
  if (pageSize_ <= 0) return std::min(track, std::max(kMinThumb, Width()));
  // The thumb takes the page's share of the whole content, which is range plus page. An 87-pixel
  // track with range 13 and page 7 gives 87 * 7 / 20 = 30; long long keeps the product from
  // overflowing.
  const long long length = static_cast<long long>(track) * pageSize_ / (range + pageSize_);
  return std::min(track, std::max(kMinThumb, static_cast<int>(length)));
}

TRect TScrollBar::UpButtonRect() const { return {0, 0, Width(), ButtonSize()}; }

TRect TScrollBar::DownButtonRect() const { return {0, Height() - ButtonSize(), Width(), Height()}; }

TRect TScrollBar::ThumbRect() const {
  // free is how far the thumb can travel. With 87 - 30 = 57, position 5 of 13 puts it 57 * 5 / 13
  // = 21 pixels down the track.
  const int free = TrackLength() - ThumbLength();
  const long long range = static_cast<long long>(max_) - min_;
  const int offset =
      range > 0 ? static_cast<int>(static_cast<long long>(free) * (position_ - min_) / range) : 0;
  const int top = TrackTop() + offset;
  return {0, top, Width(), top + ThumbLength()};
}

void TScrollBar::MoveTo(int position) {
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Invalidate();
  if (OnChange) OnChange(this);
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const auto alive = LifeToken();
  TWinControl::MouseDown(button, shift, x, y);
  if (alive.expired() || button != TMouseButton::mbLeft || !Enabled() || max_ == min_) return;
  const TRect thumb = ThumbRect();
  // The buttons are tested before the track, as a point on the up button also lies above the
  // thumb.
  if (UpButtonRect().Contains({x, y})) {
    pressed_ = TPart::UpButton;
    MoveTo(position_ - smallChange_);
  } else if (DownButtonRect().Contains({x, y})) {
    pressed_ = TPart::DownButton;
    MoveTo(position_ + smallChange_);
  } else if (y < thumb.Top) {
    pressed_ = TPart::PageUp;
    MoveTo(position_ - largeChange_);
  } else if (y >= thumb.Bottom) {
    pressed_ = TPart::PageDown;
    MoveTo(position_ + largeChange_);
  } else {
    pressed_ = TPart::Thumb;
    dragOffset_ = y - thumb.Top;
  }
  Invalidate();
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TWinControl::MouseMove(shift, x, y);
  if (pressed_ != TPart::Thumb) return;
  const int free = TrackLength() - ThumbLength();
  // A thumb that fills the track has nowhere to go, and free is the divisor below.
  if (free <= 0) return;
  const int offset = std::clamp(y - dragOffset_ - TrackTop(), 0, free);
  // At offset 21 of 57 with range 13, (273 + 28) / 57 gives 5; plain division would give 4 and the
  // thumb would slip back.
  const long long range = static_cast<long long>(max_) - min_;
  // Rounded, so that the thumb lands where the pointer put it.
  MoveTo(min_ + static_cast<int>((offset * range + free / 2) / free));
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // The release of any button ends the press.
  if (pressed_ != TPart::None) {
    pressed_ = TPart::None;
    Invalidate();
  }
  TWinControl::MouseUp(button, shift, x, y);
}

void TScrollBar::PaintArrow(TCanvas& canvas, TRect rect, TPart button) const {
  const bool pressed = pressed_ == button;
  widgets::ButtonBorder(canvas, rect, widgets::PressedIf(pressed));
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(rect);
  const int cx = (rect.Left + rect.Right) / 2 + (pressed ? 1 : 0);
  const int cy = (rect.Top + rect.Bottom) / 2 + (pressed ? 1 : 0);
  const bool up = button == TPart::UpButton;
  const bool active = Enabled() && max_ > min_;
  canvas.Brush()->SetColor(active ? clBtnText : clGrayText);
  for (int row = 0; row < 4; ++row) {
    const int y = up ? cy - 2 + row : cy + 1 - row;
    canvas.FillRect({cx - row, y, cx + row + 1, y + 1});
  }
}

void TScrollBar::Paint(TCanvas& canvas) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  // The track is a lighter shade of the button face; a held page press darkens its part.
  canvas.Brush()->SetColor(cl3DLight);
  canvas.FillRect({0, TrackTop(), Width(), TrackTop() + TrackLength()});
  const TRect thumb = ThumbRect();
  if (pressed_ == TPart::PageUp || pressed_ == TPart::PageDown) {
    canvas.Brush()->SetColor(clBtnShadow);
    canvas.FillRect(pressed_ == TPart::PageUp
                        ? TRect{0, TrackTop(), Width(), thumb.Top}
                        : TRect{0, thumb.Bottom, Width(), TrackTop() + TrackLength()});
  }
  PaintArrow(canvas, UpButtonRect(), TPart::UpButton);
  PaintArrow(canvas, DownButtonRect(), TPart::DownButton);
  if (max_ > min_ && Enabled()) {
    TRect face = thumb;
    widgets::ButtonBorder(canvas, face, widgets::ButtonLook::Raised);
    canvas.Brush()->SetColor(clBtnFace);
    canvas.FillRect(face);
  }
}

bool TScrollBar::MouseWheel(TShiftState, int wheelDelta, TPoint) {
  const int notches = wheelDelta / kWheelDelta;
  if (notches == 0 || max_ <= min_) return false;
  MoveTo(position_ - notches * 3 * smallChange_);
  return true;
}
