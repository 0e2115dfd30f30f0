// Software drawing into a 32-bit frame: rectangles, lines, ellipses, polygons and pixels.
// Text lives in CanvasText.cpp, pictures in Bitmap.cpp.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ui/Graphics.h"

namespace {

// Fills n pixels. GCC at -O2 leaves an open-ended std::fill scalar, which makes a full-screen
// fill three times slower than the memory allows; sixteen-byte stores keep up with it.
void FillPixels(uint32_t* p, size_t n, uint32_t pixel) {
  using Pixels4 = uint32_t __attribute__((vector_size(16)));
  const Pixels4 four = {pixel, pixel, pixel, pixel};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(p + i, &four, sizeof four);
    std::memcpy(p + i + 4, &four, sizeof four);
  }
  for (; i < n; ++i) p[i] = pixel;
}

}  // namespace

TCanvas::TCanvas() = default;

void TCanvas::Bind(platform::Frame* frame, TPoint origin, const TRect& clip) {
  frame_ = frame;
  origin_ = origin;
  clip_ = frame ? clip.Intersect({0, 0, frame->width, frame->height}) : TRect{};
}

void TCanvas::Unbind() {
  frame_ = nullptr;
  origin_ = {};
  clip_ = {};
  covered_.clear();
}

TRect TCanvas::ClipRect() const { return clip_.Offset(-origin_.x, -origin_.y); }

void TCanvas::FillFrameRect(TRect frameRect, uint32_t pixel) {
  if (!frame_) return;
  // The frame may have been resized since binding (a bitmap's canvas), so clip to both.
  const TRect r = frameRect.Intersect(clip_).Intersect({0, 0, frame_->width, frame_->height});
  if (r.IsEmpty()) return;
  // A pen's dot or a short line costs more to cut than to fill.
  constexpr int kSmallFill = 64;
  FillUncovered(r, r.Width() * r.Height() <= kSmallFill ? covered_.size() : 0, pixel);
}

void TCanvas::FillUncovered(const TRect& r, size_t first, uint32_t pixel) {
  for (size_t i = first; i < covered_.size(); ++i) {
    const TRect middle = r.Intersect(covered_[i]);
    if (middle.IsEmpty()) continue;
    // What lies around the covered middle: whole rows above and below it, then the two sides
    // beside it, each left to the covers that follow. Covers of sibling controls seldom
    // overlap, so each piece meets few of them and the pieces stay few.
    if (r.Top < middle.Top) FillUncovered({r.Left, r.Top, r.Right, middle.Top}, i + 1, pixel);
    if (middle.Bottom < r.Bottom)
      FillUncovered({r.Left, middle.Bottom, r.Right, r.Bottom}, i + 1, pixel);
    if (r.Left < middle.Left)
      FillUncovered({r.Left, middle.Top, middle.Left, middle.Bottom}, i + 1, pixel);
    if (middle.Right < r.Right)
      FillUncovered({middle.Right, middle.Top, r.Right, middle.Bottom}, i + 1, pixel);
    return;
  }
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint32_t* row = frame_->pixels.data() + static_cast<size_t>(y) * frame_->width;
    FillPixels(row + r.Left, static_cast<size_t>(r.Width()), pixel);
  }
}

void TCanvas::FillSpan(int y, int x1, int x2, uint32_t pixel) {
  FillFrameRect({x1 + origin_.x, y + origin_.y, x2 + origin_.x, y + 1 + origin_.y}, pixel);
}

void TCanvas::StampPen(int x, int y, uint32_t pixel) {
  const int w = pen_.Width();
  const int left = x - w / 2;
  const int top = y - w / 2;
  FillFrameRect(ToFrame({left, top, left + w, top + w}), pixel);
}

void TCanvas::FillRect(const TRect& rect) {
  if (brush_.Style() == TBrushStyle::bsClear) return;
  FillFrameRect(ToFrame(rect), ColorToPixel(brush_.Color()));
}

void TCanvas::FrameRect(const TRect& rect) {
  if (brush_.Style() == TBrushStyle::bsClear || rect.IsEmpty()) return;
  const uint32_t pixel = ColorToPixel(brush_.Color());
  const TRect r = ToFrame(rect);
  FillFrameRect({r.Left, r.Top, r.Right, r.Top + 1}, pixel);
  FillFrameRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, pixel);
  FillFrameRect({r.Left, r.Top, r.Left + 1, r.Bottom}, pixel);
  FillFrameRect({r.Right - 1, r.Top, r.Right, r.Bottom}, pixel);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const bool outlined = pen_.Style() != TPenStyle::psClear;
  if (brush_.Style() != TBrushStyle::bsClear) {
    // Without an outline the interior reaches to the outline's own row and column, so the
    // shape keeps its size less the right and bottom pixel, as the classic drawing does.
    const TRect inside =
        outlined ? TRect{x1 + 1, y1 + 1, x2 - 1, y2 - 1} : TRect{x1, y1, x2 - 1, y2 - 1};
    FillFrameRect(ToFrame(inside), ColorToPixel(brush_.Color()));
  }
  if (!outlined || x2 <= x1 || y2 <= y1) return;
  if (pen_.Style() != TPenStyle::psSolid && pen_.Width() == 1) {
    // Patterned outlines are drawn as lines so that the pattern runs around the corners.
    MoveTo(x1, y1);
    LineTo(x2 - 1, y1);
    LineTo(x2 - 1, y2 - 1);
    LineTo(x1, y2 - 1);
    LineTo(x1, y1);
    return;
  }
  const int w = pen_.Width();
  const int lo = w / 2;        // how far a band reaches before its outline pixel
  const int hi = (w - 1) / 2;  // and after it
  const uint32_t pixel = ColorToPixel(pen_.Color());
  const int left = x1 - lo;
  const int right = x2 - 1 + hi + 1;
  FillFrameRect(ToFrame({left, y1 - lo, right, y1 + hi + 1}), pixel);
  FillFrameRect(ToFrame({left, y2 - 1 - lo, right, y2 + hi}), pixel);
  FillFrameRect(ToFrame({x1 - lo, y1 - lo, x1 + hi + 1, y2 + hi}), pixel);
  FillFrameRect(ToFrame({x2 - 1 - lo, y1 - lo, x2 + hi, y2 + hi}), pixel);
}

void TCanvas::MoveTo(int x, int y) { penPos_ = {x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (pen_.Style() == TPenStyle::psClear || !frame_) return;
  const uint32_t pixel = ColorToPixel(pen_.Color());
  // Dash and dot patterns, in pixels on and off; wide pens draw solid, as classic pens do.
  int on = 0;
  int off = 0;
  if (pen_.Width() == 1 && pen_.Style() == TPenStyle::psDash) {
    on = 18;
    off = 6;
  } else if (pen_.Width() == 1 && pen_.Style() == TPenStyle::psDot) {
    on = 3;
    off = 3;
  }
  if (on == 0 && (from.x == x || from.y == y)) {
    // Straight runs, the common case of bevels and frames, are one rectangle of pen width.
    if (from.x == x && from.y == y) return;
    const int w = pen_.Width();
    const int left = std::min(from.x, x + (x < from.x ? 1 : 0));
    const int right = std::max(from.x + 1, x + (x < from.x ? 1 : 0));
    const int top = std::min(from.y, y + (y < from.y ? 1 : 0));
    const int bottom = std::max(from.y + 1, y + (y < from.y ? 1 : 0));
    FillFrameRect(
        ToFrame({left - w / 2, top - w / 2, right - w / 2 + w - 1, bottom - w / 2 + w - 1}), pixel);
    return;
  }
  int dx = std::abs(x - from.x);
  int dy = -std::abs(y - from.y);
  const int sx = from.x < x ? 1 : -1;
  const int sy = from.y < y ? 1 : -1;
  int err = dx + dy;
  int cx = from.x;
  int cy = from.y;
  for (int step = 0; cx != x || cy != y; ++step) {
    if (on == 0 || step % (on + off) < on) StampPen(cx, cy, pixel);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      cx += sx;
    }
    if (e2 <= dx) {
      err += dx;
      cy += sy;
    }
  }
}

namespace {

// The pixel columns [first, last] of an ellipse row whose centres lie inside the ellipse
// with centre cx, cy and semi-axes a, b; false when the row misses it.
bool EllipseSpan(double cx, double cy, double a, double b, int y, int& first, int& last) {
  if (a <= 0 || b <= 0) return false;
  const double t = (y - cy) / b;
  if (t * t > 1.0) return false;
  const double half = a * std::sqrt(1.0 - t * t);
  first = static_cast<int>(std::ceil(cx - half - 1e-9));
  last = static_cast<int>(std::floor(cx + half + 1e-9));
  return first <= last;
}

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 - x1 < 1 || y2 - y1 < 1) return;
  const bool outlined = pen_.Style() != TPenStyle::psClear;
  const bool filled = brush_.Style() != TBrushStyle::bsClear;
  // The outline runs through the centres of the pixels x1 .. x2-1 and y1 .. y2-1; a wide pen
  // is centred on it like the rectangle's.
  const double cx = (x1 + x2 - 1) / 2.0;
  const double cy = (y1 + y2 - 1) / 2.0;
  const double rx = (x2 - x1 - 1) / 2.0;
  const double ry = (y2 - y1 - 1) / 2.0;
  const double w = outlined ? pen_.Width() : 0.0;
  const double outer = outlined ? w / 2.0 : 0.5;
  const double inner = outlined ? w / 2.0 : 0.5;
  const uint32_t penPixel = ColorToPixel(pen_.Color());
  const uint32_t brushPixel = ColorToPixel(brush_.Color());
  const int top = static_cast<int>(std::floor(cy - ry - outer));
  const int bottom = static_cast<int>(std::ceil(cy + ry + outer));
  for (int y = top; y <= bottom; ++y) {
    int of = 0, ol = -1, inf = 0, inl = -1;
    const bool hasOuter = EllipseSpan(cx, cy, rx + outer, ry + outer, y, of, ol);
    const bool hasInner = EllipseSpan(cx, cy, rx - inner, ry - inner, y, inf, inl);
    if (!hasOuter) continue;
    if (!outlined) {
      if (filled && hasInner) FillSpan(y, inf, inl + 1, brushPixel);
      continue;
    }
    if (!hasInner) {
      FillSpan(y, of, ol + 1, penPixel);
      continue;
    }
    FillSpan(y, of, inf, penPixel);
    if (filled) FillSpan(y, inf, inl + 1, brushPixel);
    FillSpan(y, inl + 1, ol + 1, penPixel);
  }
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  if (brush_.Style() != TBrushStyle::bsClear && points.size() >= 3) {
    // Even-odd scanline fill, sampling at pixel centres.
    int top = points[0].y;
    int bottom = points[0].y;
    for (const TPoint& p : points) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    const TRect clip = ClipRect();
    top = std::max(top, clip.Top);
    bottom = std::min(bottom, clip.Bottom);
    const uint32_t pixel = ColorToPixel(brush_.Color());
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
      const double sy = y + 0.5;
      xs.clear();
      for (size_t i = 0; i < points.size(); ++i) {
        const TPoint a = points[i];
        const TPoint b = points[(i + 1) % points.size()];
        if ((a.y <= sy) == (b.y <= sy)) continue;
        xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int first = static_cast<int>(std::ceil(xs[i] - 0.5));
        const int end = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
        FillSpan(y, first, end, pixel);
      }
    }
  }
  if (pen_.Style() == TPenStyle::psClear) return;
  const TPoint saved = penPos_;
  MoveTo(points[0].x, points[0].y);
  for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].x, points[i].y);
  LineTo(points[0].x, points[0].y);
  if (points.size() == 1) StampPen(points[0].x, points[0].y, ColorToPixel(pen_.Color()));
  penPos_ = saved;
}

TColor TCanvas::Pixel(int x, int y) const {
  if (!frame_) return clNone;
  const TPoint p{x + origin_.x, y + origin_.y};
  if (!clip_.Contains(p) || p.x >= frame_->width || p.y >= frame_->height) return clNone;
  const uint32_t v = frame_->At(p.x, p.y);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  FillFrameRect(ToFrame({x, y, x + 1, y + 1}), ColorToPixel(color));
}
