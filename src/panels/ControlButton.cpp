#include "panels/ControlButton.h"

ControlButton::ControlButton(TComponent* owner) : TSpeedButton(owner) {
  SetColor(clBtnFace);
  SetBounds(Left(), Top(), 100, 20);
}

void ControlButton::SetBorderWidth(int width) {
  if (borderWidth_ == width) return;
  borderWidth_ = width;
  Invalidate();
}

void ControlButton::SetBorderColor(TColor color) {
  if (borderColor_ == color) return;
  borderColor_ = color;
  Invalidate();
}

void ControlButton::Paint(TCanvas& canvas) {
  const int w = Width();
  const int h = Height();

  // The three-pixel strip around the face is left to the parent, so the bar's background
  // shows between the border and the face when the border is thinner than the strip.
  canvas.Brush()->SetColor(Color());
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.FillRect(Rect(3, 3, w - 3, h - 3));

  // A caption wider than the button starts left of it and is clipped on both sides.
  const TSize extent = canvas.TextExtent(Caption());
  canvas.TextOut((w - extent.cx) / 2, (h - extent.cy) / 2, Caption());

  // The wide pen is centred on the outline, so an inset of half the pen width keeps the whole
  // border inside the button.
  canvas.Pen()->SetColor(borderColor_);
  canvas.Pen()->SetWidth(borderWidth_);
  canvas.Pen()->SetStyle(TPenStyle::psSolid);
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const int d = borderWidth_ / 2;
  canvas.Rectangle(d, d, w - d, h - d);
}
