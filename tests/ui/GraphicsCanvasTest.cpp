// The software canvas: wide-pen rectangles, clipping with an origin, lines, ellipses,
// polygons, pixels, and the colour conversions they rest on.

#include <gtest/gtest.h>

#include "ui/Graphics.h"

namespace {

constexpr uint32_t kPaper = 0xFF123456u;  // a background no drawing here uses
constexpr uint32_t kPen = 0xFF0000FFu;    // clBlue as a frame pixel
constexpr uint32_t kFill = 0xFFFF0000u;   // clRed as a frame pixel

struct Surface {
  platform::Frame frame;
  TCanvas canvas;
  Surface(int w, int h) {
    frame.Resize(w, h);
    std::fill(frame.pixels.begin(), frame.pixels.end(), kPaper);
    canvas.Bind(&frame, {0, 0}, {0, 0, w, h});
    canvas.Pen()->SetColor(clBlue);
    canvas.Brush()->SetColor(clRed);
  }
};

TEST(ColorTest, ConvertsColoursAndSystemColours) {
  EXPECT_EQ(ColorToPixel(clRed), 0xFFFF0000u);
  EXPECT_EQ(ColorToPixel(clBlue), 0xFF0000FFu);
  EXPECT_EQ(ColorToPixel(RgbHex(0x7DD2A4)), 0xFF7DD2A4u);
  EXPECT_EQ(ColorToRgb(RGB(1, 2, 3)), RgbHex(0x010203));
  EXPECT_EQ(ColorToRgb(clBtnFace), clSilver);
  EXPECT_EQ(ColorToRgb(clInfoBk), RgbHex(0xFFFFE1));
  EXPECT_EQ(ColorToRgb(clWindow), clWhite);
  EXPECT_EQ(ColorToRgb(clWindowText), clBlack);
  EXPECT_EQ(ColorToRgb(clBtnShadow), clGray);
  EXPECT_EQ(ColorToRgb(clBtnHighlight), clWhite);
  EXPECT_EQ(ColorToRgb(clHighlight), clNavy);
  EXPECT_EQ(ColorToRgb(clGrayText), clGray);
}

// A pen of width w drawn as the control button draws its border: from (w/2, w/2) to
// (W - w/2, H - w/2). outer/inner bound the pen band; inside inner is the brush.
struct PenCase {
  int width;
  TRect outer;
  TRect inner;
};

TEST(CanvasRectangleTest, WidePenIsCentredOnTheOutline) {
  constexpr int W = 30;
  constexpr int H = 20;
  const PenCase cases[] = {
      {1, {0, 0, W, H}, {1, 1, W - 1, H - 1}},
      {3, {0, 0, W, H}, {3, 3, W - 3, H - 3}},
      // An even pen reaches one pixel further before its outline pixel than after it.
      {8, {0, 0, W - 1, H - 1}, {8, 8, W - 9, H - 9}},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.width);
    Surface s(W, H);
    s.canvas.Pen()->SetWidth(c.width);
    const int d = c.width / 2;
    s.canvas.Rectangle(d, d, W - d, H - d);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const TPoint p{x, y};
        const uint32_t expected = c.inner.Contains(p) ? kFill : c.outer.Contains(p) ? kPen : kPaper;
        ASSERT_EQ(s.frame.At(x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

TEST(CanvasRectangleTest, ClearBrushAndClearPen) {
  Surface s(10, 10);
  s.canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  s.canvas.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(s.frame.At(0, 0), kPen);
  EXPECT_EQ(s.frame.At(9, 9), kPen);
  EXPECT_EQ(s.frame.At(5, 5), kPaper);

  Surface t(10, 10);
  t.canvas.Pen()->SetStyle(TPenStyle::psClear);
  t.canvas.Rectangle(0, 0, 10, 10);
  // Without an outline the interior covers the outline's top-left pixels but not the last
  // row and column.
  EXPECT_EQ(t.frame.At(0, 0), kFill);
  EXPECT_EQ(t.frame.At(8, 8), kFill);
  EXPECT_EQ(t.frame.At(9, 5), kPaper);
  EXPECT_EQ(t.frame.At(5, 9), kPaper);
}

TEST(CanvasClipTest, FillRectIsClippedAndOffsetByTheOrigin) {
  platform::Frame frame;
  frame.Resize(40, 30);
  std::fill(frame.pixels.begin(), frame.pixels.end(), kPaper);
  TCanvas canvas;
  canvas.Brush()->SetColor(clRed);
  canvas.Bind(&frame, {10, 5}, {12, 8, 30, 20});
  EXPECT_EQ(canvas.ClipRect(), (TRect{2, 3, 20, 15}));

  canvas.FillRect({0, 0, 4, 4});  // frame (10,5)-(14,9), of which (12,8)-(14,9) is visible
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 12 && x < 14 && y == 8;
      ASSERT_EQ(frame.At(x, y), in ? kFill : kPaper) << x << "," << y;
    }
  }

  canvas.Brush()->SetColor(clBlue);
  canvas.FillRect({-100, -100, 100, 100});
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool in = x >= 12 && x < 30 && y >= 8 && y < 20;
      ASSERT_EQ(frame.At(x, y), in ? kPen : kPaper) << x << "," << y;
    }
  }
  EXPECT_EQ(canvas.Pixel(2, 3), clBlue);
  EXPECT_EQ(canvas.Pixel(1, 3), clNone);  // outside the clip
  canvas.SetPixel(1, 3, clRed);
  EXPECT_EQ(frame.At(11, 8), kPaper);

  canvas.Unbind();
  EXPECT_FALSE(canvas.IsBound());
  canvas.FillRect({0, 0, 10, 10});  // draws nothing, and must not touch the old frame
  EXPECT_EQ(frame.At(12, 8), kPen);
  EXPECT_EQ(canvas.Pixel(2, 3), clNone);
}

TEST(CanvasClipTest, ClipIsLimitedToTheFrame) {
  platform::Frame frame;
  frame.Resize(8, 8);
  TCanvas canvas;
  canvas.Bind(&frame, {-4, -4}, {-50, -50, 50, 50});
  canvas.Brush()->SetColor(clWhite);
  canvas.FillRect({-1000, -1000, 1000, 1000});
  canvas.Pen()->SetWidth(8);
  canvas.Rectangle(-20, -20, 40, 40);
  canvas.Ellipse(-100, -100, 100, 100);
  canvas.Polygon({{-100, 0}, {100, 0}, {0, 100}});
  canvas.MoveTo(-100, -100);
  canvas.LineTo(100, 100);
  EXPECT_EQ(canvas.ClipRect(), (TRect{4, 4, 12, 12}));
}

TEST(CanvasLineTest, LinesExcludeTheirEndPointAndWidePensAreSquare) {
  Surface s(12, 12);
  s.canvas.MoveTo(1, 2);
  s.canvas.LineTo(6, 2);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(s.frame.At(x, 2), x >= 1 && x < 6 ? kPen : kPaper) << x;
  EXPECT_EQ(s.frame.At(3, 1), kPaper);
  s.canvas.Pen()->SetColor(clRed);
  s.canvas.MoveTo(9, 7);  // leftwards: the start pixel is drawn, the end pixel is not
  s.canvas.LineTo(4, 7);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(s.frame.At(x, 7), x >= 5 && x <= 9 ? kFill : kPaper) << x;
  s.canvas.MoveTo(2, 11);  // upwards
  s.canvas.LineTo(2, 8);
  for (int y = 0; y < 12; ++y)
    EXPECT_EQ(s.frame.At(2, y), y >= 9 ? kFill : y == 2 ? kPen : kPaper) << y;
  s.canvas.MoveTo(8, 8);  // a diagonal steps one pixel in each direction
  s.canvas.LineTo(11, 11);
  EXPECT_EQ(s.frame.At(9, 9), kFill);
  EXPECT_EQ(s.frame.At(10, 10), kFill);
  EXPECT_EQ(s.frame.At(11, 11), kPaper);
  EXPECT_EQ(s.frame.At(9, 10), kPaper);

  Surface t(12, 12);
  t.canvas.Pen()->SetWidth(3);
  t.canvas.MoveTo(5, 1);
  t.canvas.LineTo(5, 9);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(t.frame.At(x, 5), x >= 4 && x <= 6 ? kPen : kPaper) << x;
  // The last stamp is centred on (5, 8), one short of the end point.
  EXPECT_EQ(t.frame.At(5, 9), kPen);
  EXPECT_EQ(t.frame.At(5, 10), kPaper);
}

TEST(CanvasShapeTest, EllipseFillsItsBoxSymmetrically) {
  Surface s(21, 11);
  s.canvas.Ellipse(0, 0, 21, 11);
  EXPECT_EQ(s.frame.At(10, 5), kFill);
  EXPECT_EQ(s.frame.At(0, 0), kPaper);
  EXPECT_EQ(s.frame.At(20, 10), kPaper);
  EXPECT_EQ(s.frame.At(0, 5), kPen);
  EXPECT_EQ(s.frame.At(20, 5), kPen);
  EXPECT_EQ(s.frame.At(10, 0), kPen);
  EXPECT_EQ(s.frame.At(10, 10), kPen);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 21; ++x) {
      ASSERT_EQ(s.frame.At(x, y), s.frame.At(20 - x, y)) << x << "," << y;
      ASSERT_EQ(s.frame.At(x, y), s.frame.At(x, 10 - y)) << x << "," << y;
    }
  }
}

TEST(CanvasShapeTest, PolygonFillsInsideAndOutlinesWithThePen) {
  Surface s(20, 20);
  s.canvas.Polygon({{2, 2}, {17, 2}, {2, 17}});
  EXPECT_EQ(s.frame.At(5, 5), kFill);
  EXPECT_EQ(s.frame.At(15, 15), kPaper);
  EXPECT_EQ(s.frame.At(2, 10), kPen);
  EXPECT_EQ(s.frame.At(10, 2), kPen);

  Surface t(20, 20);
  t.canvas.Pen()->SetStyle(TPenStyle::psClear);
  t.canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  t.canvas.Polygon({{2, 2}, {17, 2}, {2, 17}});
  for (uint32_t p : t.frame.pixels) ASSERT_EQ(p, kPaper);
}

TEST(StreamTest, MemoryStreamReadsWritesAndSeeks) {
  TMemoryStream m;
  m.WriteBuffer("abcdef", 6);
  EXPECT_EQ(m.Size(), 6);
  EXPECT_EQ(m.Position(), 6);
  m.SetPosition(2);
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, 8), 4);
  EXPECT_STREQ(buf, "cdef");
  EXPECT_EQ(m.Seek(-3, TSeekOrigin::soEnd), 3);
  m.Write("XY", 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.Memory()), 6), "abcXYf");
  m.SetPosition(5);
  EXPECT_THROW(m.ReadBuffer(buf, 2), EReadError);
  EXPECT_EQ(m.Seek(-10, TSeekOrigin::soBeginning), 0);
  m.SetSize(2);
  EXPECT_EQ(m.MemorySize(), 2);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
  EXPECT_EQ(m.Read(buf, 1), 0);
}

}  // namespace
