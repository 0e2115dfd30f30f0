// What labels, shapes, images, panels and group boxes put on the screen.

#include <string>

#include "WidgetFixture.h"
#include "base/Cp1250.h"
#include "ui/GroupBox.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

// Adds pixel scans to the fixture. They go through PixelAt, which shows the form if needed and
// paints before it reads, so a test can change a property and check the screen at once without
// calling Run().
class WidgetPaintTest : public WidgetFixture {
 protected:
  // The first and last columns in a row of the screen whose pixel differs from `background`
  // between x0 and x1; {-1, -1} when none does.
  std::pair<int, int> InkColumns(int y, int x0, int x1, TColor background) {
    std::pair<int, int> ink{-1, -1};
    for (int x = x0; x < x1; ++x) {
      if (PixelAt(x, y) == ColorToRgb(background)) continue;
      if (ink.first < 0) ink.first = x;
      ink.second = x;
    }
    return ink;
  }
  // Whether any pixel of the screen rectangle differs from `background`.
  bool HasInk(const TRect& r, TColor background) {
    Application->PaintScreen();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (PixelAt(x, y) != ColorToRgb(background)) return true;
    // Right and Bottom are exclusive, so a rectangle without rows or columns has no ink: {10, 10,
    // 210, 10} gives false.
    return false;
  }
};

TEST_F(WidgetPaintTest, LabelAutoSizeFollowsTextLinesAndAccelerators) {
  auto* label = Make<TLabel>(10, 10, 65, 17);
  label->Font()->SetName("Arial");
  label->Font()->SetSize(10);
  // A canvas with the label's own font supplies the expected sizes, so the test depends on no
  // fixed pixel widths.
  TCanvas measure;
  measure.Font()->Assign(*label->Font());
  const int lineHeight = measure.TextHeight("W");

  label->SetCaption("Zażółć gęślą jaźń"_w);
  EXPECT_EQ(label->Width(), measure.TextWidth("Zażółć gęślą jaźń"_w));
  EXPECT_EQ(label->Height(), lineHeight);
  label->SetCaption("&Zastosuj");
  // The accelerator mark takes no room while it is shown as an underline; with ShowAccelChar off
  // the "&" counts as ordinary text.
  EXPECT_EQ(label->Width(), measure.TextWidth("Zastosuj"));
  label->SetShowAccelChar(false);
  EXPECT_EQ(label->Width(), measure.TextWidth("&Zastosuj"));
  label->SetCaption("jeden\ndwa\ntrzy");
  EXPECT_EQ(label->Height(), 3 * lineHeight);
  // Three lines make the height, but the widest one, "jeden", alone makes the width.
  EXPECT_EQ(label->Width(), measure.TextWidth("jeden"));
  label->SetCaption("");
  // An empty caption still keeps the height of one line.
  EXPECT_EQ(label->Height(), lineHeight);

  label->SetAlignment(TAlignment::taRightJustify);
  label->SetCaption("abc");
  // The right edge is taken after the alignment is set and then has to survive a longer caption,
  // which means Left must move as Width grows.
  const int right = label->Left() + label->Width();
  label->SetCaption("abcdef");
  EXPECT_EQ(label->Left() + label->Width(), right);  // right-aligned labels grow leftwards
}

TEST_F(WidgetPaintTest, LabelWordWrapBreaksAtSpacesInsideTheWidth) {
  auto* label = Make<TLabel>(10, 10, 100, 17);
  label->SetWordWrap(true);
  label->SetCaption("Pchnąć w tę łódź jeża lub ośm skrzyń fig"_w);
  TCanvas measure;
  measure.Font()->Assign(*label->Font());
  const auto lines = label->Lines();
  // With a single line the checks below would say nothing about wrapping.
  ASSERT_GT(lines.size(), 1u);
  for (const auto& line : lines) {
    EXPECT_LE(measure.TextWidth(line.text), 100) << line.text;
    // The space at a break belongs to neither line's start, or wrapped lines would look indented.
    EXPECT_NE(line.text.front(), ' ');
  }
  // With word wrap on, auto-size keeps the given width and fits only the height.
  EXPECT_EQ(label->Width(), 100);
  EXPECT_EQ(label->Height(), static_cast<int>(lines.size()) * measure.TextHeight("W"));
}

TEST_F(WidgetPaintTest, LabelAlignmentLayoutAndTransparency) {
  form->SetColor(clWhite);
  auto* label = Make<TLabel>(10, 10, 200, 60);
  // Auto-size would shrink the label to its text and leave no room for alignment or layout to
  // show.
  label->SetAutoSize(false);
  label->SetColor(clSkyBlue);
  label->SetCaption("MMM");
  TCanvas measure;
  measure.Font()->Assign(*label->Font());
  const TSize text = measure.TextExtent("MMM");
  struct Case {
    TAlignment alignment;
    TTextLayout layout;
    int left;  // expected text box in the label
    int top;
  } cases[] = {
      {TAlignment::taLeftJustify, TTextLayout::tlTop, 0, 0},
      {TAlignment::taCenter, TTextLayout::tlCenter, (200 - text.cx) / 2, (60 - text.cy) / 2},
      {TAlignment::taRightJustify, TTextLayout::tlBottom, 200 - text.cx, 60 - text.cy},
  };
  for (const Case& c : cases) {
    label->SetAlignment(c.alignment);
    label->SetLayout(c.layout);
    // The case gives offsets within the label, whose corner is at (10, 10) on the screen. A text
    // 40 wide, centred, starts at (200 - 40) / 2 = 80 in the label, so at 90 here.
    const TRect inside{10 + c.left, 10 + c.top, 10 + c.left + text.cx, 10 + c.top + text.cy};
    EXPECT_TRUE(HasInk(inside, clSkyBlue));
    // Nothing is drawn outside the text box but the label's background.
    EXPECT_FALSE(HasInk({10, 10, 210, inside.Top}, clSkyBlue));
    EXPECT_FALSE(HasInk({10, inside.Bottom, 210, 70}, clSkyBlue));
  }
  label->SetTransparent(true);
  // The last case left the text at the bottom right, so this point near the top left shows
  // background only: the form's white instead of sky blue.
  EXPECT_EQ(PixelAt(12, 12), ColorToRgb(clWhite));
}

TEST_F(WidgetPaintTest, ShapeWidePenIsCentredOnTheOutlineInsideTheBounds) {
  form->SetColor(clWhite);
  auto* shape = Make<TShape>(20, 20, 40, 30);
  shape->Brush()->SetColor(RgbHex(0xFEFDF1));
  shape->Pen()->SetColor(clGreen);
  shape->Pen()->SetWidth(2);
  // The shape covers columns 20 to 59 and rows 20 to 49. A pen of 2 must stay within them, on
  // columns 20 and 21 at the left and 58 and 59 at the right, with the fill between.
  EXPECT_EQ(PixelAt(19, 30), ColorToRgb(clWhite));
  EXPECT_EQ(PixelAt(20, 30), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(21, 30), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(22, 30), RgbHex(0xFEFDF1));
  EXPECT_EQ(PixelAt(58, 30), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(59, 30), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(60, 30), ColorToRgb(clWhite));
  EXPECT_EQ(PixelAt(40, 49), ColorToRgb(clGreen));
  shape->Pen()->SetWidth(8);
  // Eight pixels of pen fill columns 20 to 27, so the brush begins at 28: a wider pen grows
  // inwards.
  EXPECT_EQ(PixelAt(27, 30), ColorToRgb(clGreen));
  EXPECT_EQ(PixelAt(28, 30), RgbHex(0xFEFDF1));
  shape->SetShape(TShapeType::stEllipse);
  shape->Pen()->SetWidth(1);
  EXPECT_EQ(PixelAt(20, 20), ColorToRgb(clWhite));  // the corner lies outside the ellipse
  // The middle of the shape: 20 + 40 / 2 and 20 + 30 / 2.
  EXPECT_EQ(PixelAt(40, 35), RgbHex(0xFEFDF1));
}

TEST_F(WidgetPaintTest, ImageStretchCenterAndAutoSize) {
  form->SetColor(clWhite);
  auto* image = Make<TImage>(10, 10, 40, 40);
  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) bitmap.Canvas()->SetPixel(x, y, clRed);
  image->Picture()->Assign(bitmap);
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(clRed));
  // Unstretched, the bitmap covers only 10 to 19 on the screen, and the form shows through the
  // rest of the image.
  EXPECT_EQ(PixelAt(25, 25), ColorToRgb(clWhite));
  image->SetCenter(true);
  // DestRect is relative to the image: (40 - 10) / 2 = 15. On the screen that is 25 to 34, so the
  // pixel at (25, 25) is the bitmap's first.
  EXPECT_EQ(image->DestRect(), (TRect{15, 15, 25, 25}));
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(clWhite));
  EXPECT_EQ(PixelAt(25, 25), ColorToRgb(clRed));
  // Center stays on, yet stretching wins: both opposite corners of the 40 x 40 area turn red.
  image->SetStretch(true);
  EXPECT_EQ(PixelAt(10, 10), ColorToRgb(clRed));
  EXPECT_EQ(PixelAt(49, 49), ColorToRgb(clRed));
  image->SetAutoSize(true);
  // Auto-size takes the bitmap's own size, even with Stretch still set.
  EXPECT_EQ(image->Width(), 10);
  EXPECT_EQ(image->Height(), 10);
}

TEST_F(WidgetPaintTest, PanelBevelsBorderAndCaption) {
  auto* panel = Make<TPanel>(10, 10, 100, 50);
  panel->SetColor(RgbHex(0x85AAD3));
  struct Case {
    TBevelCut outer, inner;
    int width, border;
    TColor at0, at1, inset;  // pixel at the panel's corner, one inside, and InnerRect's inset
    int innerInset;
  } cases[] = {
      {TBevelCut::bvRaised, TBevelCut::bvNone, 1, 0, clBtnHighlight, RgbHex(0x85AAD3), 0, 1},
      {TBevelCut::bvLowered, TBevelCut::bvLowered, 1, 0, clBtnShadow, clBtnShadow, 0, 2},
      {TBevelCut::bvSpace, TBevelCut::bvRaised, 1, 0, RgbHex(0x85AAD3), clBtnHighlight, 0, 2},
      {TBevelCut::bvNone, TBevelCut::bvLowered, 2, 1, RgbHex(0x85AAD3), clBtnShadow, 0, 3},
  };
  for (const Case& c : cases) {
    // The panel carries its settings from one case to the next, so each round sets all four.
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(c.inner);
    panel->SetBevelWidth(c.width);
    panel->SetBorderWidth(c.border);
    EXPECT_EQ(PixelAt(10, 10), ColorToRgb(c.at0));
    EXPECT_EQ(PixelAt(11, 11), ColorToRgb(c.at1));
    // The inset adds the border width and one bevel width for each bevel other than bvNone. The
    // last case gives 1 + 2 = 3; bvSpace paints nothing but still takes its width, hence 2 in the
    // third.
    EXPECT_EQ(panel->InnerRect().Left, c.innerInset);
    // Children stay relative to the panel's corner whatever the bevels.
    EXPECT_EQ(panel->ClientRect(), (TRect{0, 0, 100, 50}));
  }
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetBevelInner(TBevelCut::bvNone);
  panel->SetBorderWidth(0);
  // Without bevels, border and caption the panel is one flat colour, so ink found after this can
  // only be the caption.
  EXPECT_FALSE(HasInk({10, 10, 110, 60}, RgbHex(0x85AAD3)));
  panel->SetCaption("Zażółć"_w);
  TCanvas measure;
  measure.Font()->Assign(*panel->Font());
  const TSize text = measure.TextExtent("Zażółć"_w);
  const TRect box{10 + (100 - text.cx) / 2, 10 + (50 - text.cy) / 2, 0, 0};
  EXPECT_TRUE(HasInk({box.Left, box.Top, box.Left + text.cx, box.Top + text.cy}, RgbHex(0x85AAD3)));
  // Ink further left would mean the caption is not centred; one column beside the text box is left
  // out of the check.
  EXPECT_FALSE(HasInk({10, 10, box.Left - 1, 60}, RgbHex(0x85AAD3)));
}

TEST_F(WidgetPaintTest, GroupBoxFrameAndCaption) {
  auto* group = Make<TGroupBox>(10, 10, 150, 80);
  group->SetCaption("Poziom");
  TCanvas measure;
  measure.Font()->Assign(*group->Font());
  // The frame's top edge runs through the middle of the caption's line: with a text height of 16
  // it is at 10 + 8 - 1 = 17.
  const int frameTop = 10 + measure.TextHeight("W") / 2 - 1;
  // The frame is a pair of lines, shadow outside and highlight just inside, read here on the left
  // edge well below the caption.
  EXPECT_EQ(PixelAt(10, frameTop + 20), ColorToRgb(clBtnShadow));
  EXPECT_EQ(PixelAt(11, frameTop + 20), ColorToRgb(clBtnHighlight));
  EXPECT_EQ(PixelAt(100, frameTop), ColorToRgb(clBtnShadow));
  EXPECT_TRUE(HasInk({18, 10, 18 + measure.TextWidth("Poziom"), frameTop + 3}, clBtnFace));
}

}  // namespace
