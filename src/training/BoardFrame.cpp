#include "training/BoardFrame.h"

#include <algorithm>

void TBoardFrame::SetPattern(FramePattern pattern) {
  if (pattern_ == pattern) return;
  pattern_ = pattern;
  Invalidate();
}

void TBoardFrame::Paint(TCanvas& canvas) {
  if (pattern_ == FramePattern::Solid) {
    TShape::Paint(canvas);
    return;
  }
  const int w = Width();
  const int h = Height();
  const int band = std::min(Pen()->Width(), std::min(w, h) / 2);
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Brush()->Color());
  canvas.FillRect({0, 0, w, h});
  // Dashes three band widths long with gaps of two, along each edge from its corners, so that
  // every corner is inked and the pattern reads the same on frames of any size.
  const int dash = 3 * std::max(band, 1);
  const int gap = 2 * std::max(band, 1);
  canvas.Brush()->SetColor(Pen()->Color());
  for (int x = 0; x < w; x += dash + gap) {
    const int end = std::min(x + dash, w);
    canvas.FillRect({x, 0, end, band});
    canvas.FillRect({w - end, h - band, w - x, h});
  }
  for (int y = 0; y < h; y += dash + gap) {
    const int end = std::min(y + dash, h);
    canvas.FillRect({0, y, band, end});
    canvas.FillRect({w - band, h - end, w, h - y});
  }
}
