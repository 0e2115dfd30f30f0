// The control bar's button: an inset face, a centred caption in the canvas font, and a border
// outline whose wide pen stays inside the button.

#include <gtest/gtest.h>

#include "PanelsTestSupport.h"
#include "panels/ControlButton.h"

namespace {

constexpr uint32_t kBackground = 0xFF123456u;
constexpr uint32_t kFace = 0xFFFFFFFFu;
constexpr uint32_t kBorder = 0xFFFF0000u;

struct Fixture {
  ControlButton button{nullptr};
  Fixture(int w, int h, int borderWidth, const std::string& caption = "") {
    button.SetBounds(0, 0, w, h);
    button.SetColor(clWhite);
    button.SetBorderColor(clRed);
    button.SetBorderWidth(borderWidth);
    button.SetCaption(caption);
    button.Canvas()->Font()->SetName("Arial");
  }
};

TEST(ControlButtonTest, StartsAsTheBarExpects) {
  ControlButton button(nullptr);
  EXPECT_EQ(100, button.Width());
  EXPECT_EQ(20, button.Height());
  EXPECT_EQ(1, button.BorderWidth());
  EXPECT_EQ(clBlack, button.BorderColor());
  EXPECT_EQ(clBtnFace, button.Color());
}

TEST(ControlButtonTest, ThreePixelBorderCoversTheStripAroundTheFace) {
  Fixture f(40, 30, 3);
  const platform::Frame frame = panels_test::PaintAlone(f.button, kBackground);
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 30; ++y) {
      const bool band = x < 3 || y < 3 || x >= 37 || y >= 27;
      ASSERT_EQ(band ? kBorder : kFace, frame.At(x, y)) << x << "," << y;
    }
  }
}

TEST(ControlButtonTest, ThinBordersLeaveTheStripToTheParent) {
  for (int width : {0, 1}) {
    Fixture f(40, 30, width);
    const platform::Frame frame = panels_test::PaintAlone(f.button, kBackground);
    // The outline runs along the outermost pixels; pixels 1 and 2 in are not the button's.
    EXPECT_EQ(kBorder, frame.At(0, 15)) << width;
    EXPECT_EQ(kBorder, frame.At(39, 15)) << width;
    EXPECT_EQ(kBorder, frame.At(20, 0)) << width;
    EXPECT_EQ(kBorder, frame.At(20, 29)) << width;
    EXPECT_EQ(kBackground, frame.At(1, 15)) << width;
    EXPECT_EQ(kBackground, frame.At(2, 15)) << width;
    EXPECT_EQ(kBackground, frame.At(37, 15)) << width;
    EXPECT_EQ(kFace, frame.At(3, 15)) << width;
    EXPECT_EQ(kFace, frame.At(36, 26)) << width;
  }
}

TEST(ControlButtonTest, CaptionIsCentredInTheCanvasFont) {
  Fixture f(120, 50, 1, "TAK");
  f.button.Canvas()->Font()->SetSize(16);
  f.button.Canvas()->Font()->SetColor(clBlue);
  f.button.Font()->SetSize(1);  // the button's own font plays no part
  const platform::Frame frame = panels_test::PaintAlone(f.button, kBackground);
  int left = 1000, right = -1, top = 1000, bottom = -1;
  for (int y = 3; y < 47; ++y) {
    for (int x = 3; x < 117; ++x) {
      if (frame.At(x, y) == kFace) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  const TSize extent = f.button.Canvas()->TextExtent("TAK");
  ASSERT_GT(extent.cx, 20);
  const int x0 = (120 - extent.cx) / 2;
  const int y0 = (50 - extent.cy) / 2;
  // The ink lies inside the text box drawn at the centred origin, and the box is centred.
  EXPECT_GE(left, x0);
  EXPECT_LE(right, x0 + extent.cx);
  EXPECT_GE(top, y0);
  EXPECT_LE(bottom, y0 + extent.cy);
  EXPECT_LE(std::abs((left - 3) - (116 - right)), 3);
}

TEST(ControlButtonTest, WideCaptionIsClippedOnBothSides) {
  ControlButton button(nullptr);
  button.SetBounds(0, 0, 60, 40);
  button.SetColor(clWhite);
  button.SetCaption("WWWWWWWWWW");
  button.Canvas()->Font()->SetName("Arial");
  button.Canvas()->Font()->SetSize(14);
  ASSERT_GT(button.Canvas()->TextWidth("WWWWWWWWWW"), 60);
  // Painted inside a larger frame: nothing may land outside the button.
  platform::Frame frame;
  frame.Resize(200, 80);
  std::fill(frame.pixels.begin(), frame.pixels.end(), kBackground);
  PaintControlTree(button, frame, {70, 20}, {70, 20, 130, 60});
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x)
      if (x < 70 || x >= 130 || y < 20 || y >= 60) {
        ASSERT_EQ(kBackground, frame.At(x, y)) << x << "," << y;
      }
  // Ink reaches both edges of the face.
  auto inkInColumn = [&](int x) {
    for (int y = 24; y < 56; ++y)
      if (frame.At(x, y) != kFace) return true;
    return false;
  };
  EXPECT_TRUE(inkInColumn(70 + 3));
  EXPECT_TRUE(inkInColumn(130 - 4));
}

}  // namespace
