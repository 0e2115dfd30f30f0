#include "ui/Panel.h"

#include "ui/WidgetPaint.h"

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) {
  SetBounds(0, 0, 185, 41);
  SetColor(clBtnFace);
}

void TPanel::SetBevelInner(TBevelCut bevel) {
  if (bevelInner_ == bevel) return;
  bevelInner_ = bevel;
  Invalidate();
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  if (bevelOuter_ == bevel) return;
  bevelOuter_ = bevel;
  Invalidate();
}

void TPanel::SetBevelWidth(int width) {
  if (width < 1) width = 1;
  if (bevelWidth_ == width) return;
  bevelWidth_ = width;
  Invalidate();
}

void TPanel::SetBorderWidth(int width) {
  if (width < 0) width = 0;
  if (borderWidth_ == width) return;
  borderWidth_ = width;
  Invalidate();
}

void TPanel::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  Invalidate();
}

TRect TPanel::InnerRect() const {
  // A bvSpace bevel counts too, as it takes up a band of bevelWidth_. With the defaults the inset
  // is 1, so a 185 by 41 panel gives 1, 1, 184, 40.
  int inset = borderWidth_;
  if (bevelOuter_ != TBevelCut::bvNone) inset += bevelWidth_;
  if (bevelInner_ != TBevelCut::bvNone) inset += bevelWidth_;
  TRect r{inset, inset, Width() - inset, Height() - inset};
  // Insets wider than the panel give an empty rectangle rather than a reversed one.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TPanel::PaintBevel(TCanvas& canvas, TRect& rect, TBevelCut bevel) const {
  switch (bevel) {
    case TBevelCut::bvNone:
      return;
    case TBevelCut::bvRaised:
      widgets::Frame3D(canvas, rect, clBtnHighlight, clBtnShadow, bevelWidth_);
      return;
    case TBevelCut::bvLowered:
      widgets::Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, bevelWidth_);
      return;
    case TBevelCut::bvSpace:
      // A flat band in the panel's own colour.
      widgets::Frame3D(canvas, rect, Color(), Color(), bevelWidth_);
      return;
  }
}

void TPanel::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  PaintBevel(canvas, rect, bevelOuter_);
  widgets::Frame3D(canvas, rect, Color(), Color(), borderWidth_);
  PaintBevel(canvas, rect, bevelInner_);
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);
  if (Caption().empty()) return;

  canvas.Font()->Assign(*Font());
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  const widgets::AccelText line =
      widgets::ParseAccel(Caption(), widgets::Ampersand::MarksAccelerator);
  const TSize extent = canvas.TextExtent(line.text);
  const int y = (rect.Top + rect.Bottom - extent.cy) / 2;
  int x = rect.Left;
  if (alignment_ == TAlignment::taCenter) x = (rect.Left + rect.Right - extent.cx) / 2;
  if (alignment_ == TAlignment::taRightJustify) x = rect.Right - extent.cx;
  widgets::DrawAccelLine(canvas, x, y, line, true);
}
