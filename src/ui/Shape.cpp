/*
 * Paints one of six figures with the shape's own pen and brush, and repaints just the edge bands
 * when the pen of a rectangle changes. OutlineParts works out those bands for both the pen's
 * handler and PaintedParts. outlineWidth_ holds the pen width from before the current change, so
 * the handler has to update it each time it runs.
 */
#include "ui/Shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

TShape::TShape(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 65);
  outlineWidth_ = pen_.Width();
  pen_.OnChange = [this] {
    // A pen going from 5 to 1 must still repaint the old 5-pixel band, so the larger width counts.
    const int width = std::max(outlineWidth_, pen_.Width());
    outlineWidth_ = pen_.Width();
    if (shape_ != TShapeType::stRectangle) {
      Invalidate();
      return;
    }
    // The pen paints the outline only: the inside keeps its pixels.
    std::vector<TRect> parts;
    OutlineParts(width, parts);
    for (const TRect& part : parts) InvalidatePart(part);
  };
  // The inside may have been filled before, whatever the brush is now.
  brush_.OnChange = [this] { InvalidatePart({0, 0, Width(), Height()}); };
}

void TShape::OutlineParts(int width, std::vector<TRect>& parts) const {
  const int w = Width();
  const int h = Height();
  // The bands would meet in the middle, so the whole bounds count as outline.
  if (2 * width >= w || 2 * width >= h) {
    parts.push_back({0, 0, w, h});
    return;
  }
  parts.push_back({0, 0, w, width});
  parts.push_back({0, h - width, w, h});
  // The side bands stop short of the top and bottom ones, so no corner is listed twice.
  parts.push_back({0, width, width, h - width});
  parts.push_back({w - width, width, w, h - width});
}

void TShape::PaintedParts(std::vector<TRect>& parts) const {
  if (shape_ == TShapeType::stRectangle && brush_.Style() == TBrushStyle::bsClear) {
    OutlineParts(std::max(outlineWidth_, pen_.Width()), parts);
    return;
  }
  TGraphicControl::PaintedParts(parts);
}

void TShape::SetShape(TShapeType shape) {
  if (shape_ == shape) return;
  shape_ = shape;
  // The old figure may have covered more than the new one does.
  InvalidatePart({0, 0, Width(), Height()});
}

namespace {
// The outline of a rounded rectangle as a polygon; corner radius r.
std::vector<TPoint> RoundRectPoints(int x1, int y1, int x2, int y2, int r) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kSteps = 6;
  const int right = x2 - 1;
  const int bottom = y2 - 1;
  // Beyond half the shorter side, the corner arcs would cross.
  r = std::min(r, std::min((right - x1) / 2, (bottom - y1) / 2));
  const struct {
    int cx, cy;
    double start;
  } corners[] = {{right - r, y1 + r, -kPi / 2},
                 {right - r, bottom - r, 0},
                 {x1 + r, bottom - r, kPi / 2},
                 {x1 + r, y1 + r, kPi}};
  std::vector<TPoint> points;
  for (const auto& c : corners) {
    // Seven points per corner, both ends included. As y grows downwards, the arcs run clockwise
    // from the top right: centre 56, 8 with r 8 goes from 56, 0 to 64, 8.
    for (int i = 0; i <= kSteps; ++i) {
      const double a = c.start + (kPi / 2) * i / kSteps;
      points.push_back({c.cx + static_cast<int>(std::lround(r * std::cos(a))),
                        c.cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
  }
  return points;
}
}  // namespace

void TShape::Paint(TCanvas& canvas) {
  canvas.Pen()->Assign(pen_);
  canvas.Brush()->Assign(brush_);
  const int penWidth = pen_.Width();
  // Half the pen lies outside the path, so the path is inset to keep the stroke within the bounds.
  // At 65 pixels with pen 5, x is 2 and w is 61: the last path pixel is 62 and the stroke ends at
  // 64.
  int x = penWidth / 2;
  int y = x;
  int w = Width() - penWidth + 1;
  int h = Height() - penWidth + 1;
  const int side = std::min(w, h);
  if (shape_ == TShapeType::stSquare || shape_ == TShapeType::stRoundSquare ||
      shape_ == TShapeType::stCircle) {
    x += (w - side) / 2;
    y += (h - side) / 2;
    w = side;
    h = side;
  }
  switch (shape_) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
      canvas.Rectangle(x, y, x + w, y + h);
      break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare:
      canvas.Polygon(RoundRectPoints(x, y, x + w, y + h, side / 8));
      break;
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
      canvas.Ellipse(x, y, x + w, y + h);
      break;
  }
}
