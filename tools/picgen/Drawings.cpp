#include "Drawings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ClockNames.h"

namespace {

// The control bar's background, so the pictures sit on the bar without a visible square.
constexpr Rgb kBackground{0x85, 0xAA, 0xD3};
constexpr Rgb kRim{0x1F, 0x3A, 0x5F};
constexpr Rgb kFace{0xFF, 0xFF, 0xFF};
constexpr Rgb kTimeLeft{0x3F, 0xA3, 0x4D};
constexpr Rgb kTicks{0x33, 0x33, 0x33};
constexpr Rgb kMetal{0x5A, 0x6B, 0x80};
constexpr Rgb kCrownLit{0x59, 0xB3, 0x2F};

// Shapes are sampled 4 x 4 times per pixel and averaged, which smooths every edge.
constexpr int kSamples = 4;

Picture Render(int width, int height, const std::function<Rgb(double, double)>& shade) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgb c = shade(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      constexpr int kCount = kSamples * kSamples;
      picture.Set(x, y,
                  Rgb{static_cast<uint8_t>((r + kCount / 2) / kCount),
                      static_cast<uint8_t>((g + kCount / 2) / kCount),
                      static_cast<uint8_t>((b + kCount / 2) / kCount)});
    }
  }
  return picture;
}

bool InBox(double x, double y, double left, double top, double right, double bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// Distance of (x, y) from the segment (ax, ay)-(bx, by).
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

}  // namespace

Picture DrawClock(int step) {
  // The dial is centred where the four quarter pieces meet, and stays inside them, so the
  // bottom and side bands never change and each quarter changes only while the sector's edge
  // crosses it.
  constexpr double kCx = 96, kCy = 96;
  constexpr double kOuter = 62, kInner = 57;
  const double edge = 360.0 * (60 - step) / 60;  // the sector runs from here to 360 degrees
  return Render(kClockMaster, kClockMaster, [&](double x, double y) {
    const double dx = x - kCx, dy = y - kCy;
    const double r = std::hypot(dx, dy);
    // The crown and its stem on top; the two side buttons at ten and two o'clock.
    if (InBox(x, y, 84, 12, 108, 26)) return step == 60 ? kCrownLit : kMetal;
    if (InBox(x, y, 91, 26, 101, 36)) return kMetal;
    for (const double side : {-1.0, 1.0}) {
      const double bx = kCx + side * 50, by = kCy - 50;
      if (SegmentDistance(x, y, kCx + side * 40, kCy - 40, bx, by) < 5 && r > kOuter - 1) {
        return kMetal;
      }
    }
    if (r >= kOuter) return kBackground;
    if (r >= kInner) return kRim;
    // Clockwise angle from twelve o'clock, 0 <= angle < 360.
    double angle = std::atan2(dx, -dy) * 180 / std::numbers::pi;
    if (angle < 0) angle += 360;
    if (r < 5) return kRim;  // the hub
    // Twelve hour marks; the four at the quarters are longer and wider.
    const long nearest = std::lround(angle / 30);
    const double offMark = (angle - 30.0 * nearest) * std::numbers::pi / 180 * r;  // arc length
    const bool quarter = nearest % 3 == 0;
    if (r > (quarter ? 44 : 49) && std::abs(offMark) < (quarter ? 2.0 : 1.3)) return kTicks;
    return step > 0 && angle >= edge ? kTimeLeft : kFace;
  });
}

Picture DrawSpeaker(int side) {
  const double u = side / 64.0;  // drawn on a 64-unit grid, scaled to the side
  constexpr Rgb kBody{0x1F, 0x3A, 0x5F};
  constexpr Rgb kCone{0x3B, 0x5F, 0x8F};
  constexpr Rgb kWaves{0xFF, 0xFF, 0xFF};
  return Render(side, side, [&](double px, double py) {
    const double x = px / u, y = py / u;
    // The magnet box and the cone widening to the right.
    if (InBox(x, y, 5, 24, 17, 40)) return kBody;
    if (x >= 17 && x < 31) {
      const double half = 8 + (x - 17);
      if (std::abs(y - 32) < half) return x < 19 ? kBody : kCone;
    }
    // Three arcs of sound, centred on the cone's mouth.
    const double r = std::hypot(x - 27, y - 32);
    const double angle = std::atan2(y - 32, x - 27) * 180 / std::numbers::pi;
    if (std::abs(angle) < 50) {
      for (const double wave : {12.0, 20.0, 28.0}) {
        if (std::abs(r - wave) < 2.2) return kWaves;
      }
    }
    return kBackground;
  });
}

namespace {

// The icon's tile on a 64-unit grid: a square from 2 to 62 with corners of radius 12.
bool InTile(double x, double y) {
  constexpr double kLow = 2, kHigh = 62, kRadius = 12;
  const double cx = std::clamp(x, kLow + kRadius, kHigh - kRadius);
  const double cy = std::clamp(y, kLow + kRadius, kHigh - kRadius);
  return InBox(x, y, kLow, kLow, kHigh, kHigh) && std::hypot(x - cx, y - cy) <= kRadius;
}

}  // namespace

Picture DrawIcon(int side) {
  const double u = side / 64.0;
  constexpr Rgb kTile{0x7D, 0xD2, 0xA4};
  constexpr Rgb kCard{0xFF, 0xFF, 0xFF};
  constexpr Rgb kText{0x33, 0x33, 0x33};
  constexpr Rgb kSign{0x1F, 0x3A, 0x5F};
  return Render(side, side, [&](double px, double py) {
    const double x = px / u, y = py / u;
    if (!InTile(x, y)) return kTile;  // hidden by the mask; the edge blends into the tile
    // Two cards, each with three lines of text, the last one shorter.
    for (const double left : {8.0, 38.0}) {
      if (!InBox(x, y, left, 14, left + 18, 50)) continue;
      for (int line = 0; line < 3; ++line) {
        const double top = 20 + line * 9;
        const double right = left + (line == 2 ? 10 : 14);
        if (InBox(x, y, left + 4, top, right, top + 3)) return kText;
      }
      return kCard;
    }
    // The sign between them: two waves, one above the other.
    for (const double middle : {28.0, 36.0}) {
      if (x >= 27 && x <= 37 && std::abs(y - middle - 1.6 * std::sin((x - 27) * 0.63)) < 1.5)
        return kSign;
    }
    return kTile;
  });
}

Picture DrawIconMask(int side) {
  const double u = side / 64.0;
  return Render(side, side, [&](double px, double py) {
    return InTile(px / u, py / u) ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  });
}
