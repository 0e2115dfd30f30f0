// Text on the canvas: font lookup, measuring that matches drawing, Polish letters, and the
// font description's size rules.

#include <gtest/gtest.h>

#include "base/Cp1250.h"
#include "ui/Graphics.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct Ink {
  TRect box{1 << 20, 1 << 20, -1, -1};
  bool any = false;
};

// Bounding box of every pixel that is no longer white.
Ink InkOf(const platform::Frame& f) {
  Ink ink;
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      if (f.At(x, y) == kWhite) continue;
      ink.any = true;
      ink.box.Left = std::min(ink.box.Left, x);
      ink.box.Top = std::min(ink.box.Top, y);
      ink.box.Right = std::max(ink.box.Right, x + 1);
      ink.box.Bottom = std::max(ink.box.Bottom, y + 1);
    }
  }
  return ink;
}

platform::Frame Draw(const std::string& text, const std::string& family, int size,
                     TFontStyles style = {}) {
  platform::Frame f;
  f.Resize(400, 80);
  std::fill(f.pixels.begin(), f.pixels.end(), kWhite);
  TCanvas c;
  c.Bind(&f, {0, 0}, {0, 0, 400, 80});
  c.Font()->SetName(family);
  c.Font()->SetSize(size);
  c.Font()->SetStyle(style);
  c.Font()->SetColor(clBlack);
  c.Brush()->SetStyle(TBrushStyle::bsClear);
  c.TextOut(10, 10, text);
  return f;
}

TEST(FontLookupTest, FamiliesResolveToLiberationSans) {
  for (const char* family : {"Arial", "MS Sans Serif"}) {
    SCOPED_TRACE(family);
    EXPECT_NE(fonts::ResolveFamily(family, TFontStyles{}).find("LiberationSans-Regular"),
              std::string::npos);
    EXPECT_NE(fonts::ResolveFamily(family, TFontStyles{fsBold}).find("LiberationSans-Bold"),
              std::string::npos);
    EXPECT_NE(fonts::ResolveFamily(family, TFontStyles{fsItalic}).find("LiberationSans-Italic"),
              std::string::npos);
  }
}

TEST(CanvasTextTest, InkLiesWithinTheExtent) {
  const struct {
    const char* family;
    int size;
    uint32_t style;
    std::string text;
  } cases[] = {
      {"Arial", 10, 0, "Ąę"_w},
      {"Arial", 24, fsBold, "Żółć gęślą jaźń"_w},
      {"MS Sans Serif", 8, 0, "Poziom trudności"_w},
      {"Arial", 16, fsItalic, "fjgyQ"},
      {"Arial", 12, fsUnderline, "TAK."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family + std::string(" ") + std::to_string(c.size));
    TCanvas measure;  // unbound: measuring works without a frame
    measure.Font()->SetName(c.family);
    measure.Font()->SetSize(c.size);
    measure.Font()->SetStyle({c.style});
    const TSize extent = measure.TextExtent(c.text);
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    const Ink ink = InkOf(Draw(c.text, c.family, c.size, {c.style}));
    ASSERT_TRUE(ink.any);
    EXPECT_GE(ink.box.Left, 10);
    EXPECT_GE(ink.box.Top, 10);
    EXPECT_LE(ink.box.Right, 10 + extent.cx);
    EXPECT_LE(ink.box.Bottom, 10 + extent.cy);
    // The extent is a tight horizontal measure, not a generous guess.
    EXPECT_GE(ink.box.Right, 10 + extent.cx - extent.cy / 2);
  }
}

TEST(CanvasTextTest, PolishLettersAreDrawnWithTheirMarks) {
  const platform::Frame z = Draw("Z", "Arial", 20);
  const platform::Frame zDot = Draw("Ż"_w, "Arial", 20);
  EXPECT_NE(z.pixels, zDot.pixels);
  // The dot sits above the letter, so the ink of "Ż" starts higher than that of "Z".
  EXPECT_LT(InkOf(zDot).box.Top, InkOf(z).box.Top);
  const platform::Frame a = Draw("a", "Arial", 20);
  const platform::Frame aOgonek = Draw("ą"_w, "Arial", 20);
  EXPECT_GT(InkOf(aOgonek).box.Bottom, InkOf(a).box.Bottom);
}

TEST(CanvasTextTest, SolidBrushFillsExactlyTheExtentBox) {
  platform::Frame f;
  f.Resize(100, 40);
  std::fill(f.pixels.begin(), f.pixels.end(), kWhite);
  TCanvas c;
  c.Bind(&f, {0, 0}, {0, 0, 100, 40});
  c.Font()->SetName("Arial");
  c.Font()->SetSize(12);
  c.Font()->SetColor(clRed);
  c.Brush()->SetColor(clYellow);
  const TSize e = c.TextExtent("Ola");
  c.TextOut(5, 3, "Ola");
  const TRect box{5, 3, 5 + e.cx, 3 + e.cy};
  bool red = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 100; ++x) {
      const uint32_t p = f.At(x, y);
      if (!box.Contains({x, y})) {
        ASSERT_EQ(p, kWhite) << x << "," << y;
      } else {
        ASSERT_NE(p, kWhite) << x << "," << y;
        red = red || p == 0xFFFF0000u;
      }
    }
  }
  EXPECT_TRUE(red);
}

TEST(CanvasTextTest, TextRectClipsToItsRectangle) {
  platform::Frame f;
  f.Resize(100, 40);
  std::fill(f.pixels.begin(), f.pixels.end(), kWhite);
  TCanvas c;
  c.Bind(&f, {0, 0}, {0, 0, 100, 40});
  c.Font()->SetSize(14);
  c.Brush()->SetStyle(TBrushStyle::bsClear);
  c.TextRect({10, 5, 20, 30}, 0, 5, "WWWWWWWW");
  const Ink ink = InkOf(f);
  ASSERT_TRUE(ink.any);
  EXPECT_GE(ink.box.Left, 10);
  EXPECT_LE(ink.box.Right, 20);

  // With a solid brush the whole rectangle is the background, not just the text's box.
  c.Brush()->SetStyle(TBrushStyle::bsSolid);
  c.Brush()->SetColor(clYellow);
  c.TextRect({30, 5, 90, 35}, 32, 6, "i");
  EXPECT_EQ(f.At(30, 5), 0xFFFFFF00u);
  EXPECT_EQ(f.At(89, 34), 0xFFFFFF00u);
  EXPECT_EQ(f.At(90, 34), kWhite);
}

TEST(CanvasTextTest, ExtentFollowsTheFont) {
  TCanvas c;
  c.Font()->SetName("Arial");
  c.Font()->SetSize(10);
  const TSize empty = c.TextExtent("");
  EXPECT_EQ(empty.cx, 0);
  EXPECT_EQ(empty.cy, c.TextExtent("A").cy);
  const int regular = c.TextWidth("Analogie");
  c.Font()->SetStyle({fsBold});
  EXPECT_GT(c.TextWidth("Analogie"), regular);
  c.Font()->SetStyle({});
  c.Font()->SetSize(20);
  EXPECT_GT(c.TextWidth("Analogie"), regular * 3 / 2);
  EXPECT_GT(c.TextHeight("A"), empty.cy * 3 / 2);
}

TEST(CanvasTextTest, TextMeasuresAndDrawsTheSameWhateverSizesCameBefore) {
  // "Arial" and "Liberation Sans" name one face, which is opened once for every size: the
  // second name shares nothing with the first but the face, so what it measures and draws
  // after the face was set to other sizes must equal what the first got before.
  const auto extent = [](const std::string& text, const char* family, int size) {
    TCanvas c;
    c.Font()->SetName(family);
    c.Font()->SetSize(size);
    return c.TextExtent(text);
  };
  const std::string text = "Żółć gęślą jaźń, AV Wa"_w;
  const TSize first = extent(text, "Arial", 12);
  const platform::Frame drawn = Draw(text, "Arial", 12);
  for (int size = 6; size <= 40; size += 3) {
    extent("Poziom trudności"_w, "Arial", size);
    Draw("Ąę Tą"_w, "Arial", size);
  }
  const TSize again = extent(text, "Liberation Sans", 12);
  EXPECT_EQ(again.cx, first.cx);
  EXPECT_EQ(again.cy, first.cy);
  EXPECT_EQ(Draw(text, "Liberation Sans", 12).pixels, drawn.pixels);
}

TEST(FontTest, SizeAndHeight) {
  TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
  f.SetHeight(-11);
  EXPECT_EQ(f.Size(), 8);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  f.SetSize(0);
  EXPECT_EQ(f.Size(), 1);
  f.SetSize(-5);
  EXPECT_EQ(f.Size(), 1);

  int changes = 0;
  f.OnChange = [&] { ++changes; };
  f.SetSize(1);
  f.SetName("MS Sans Serif");
  EXPECT_EQ(changes, 0);
  TFont other;
  other.SetName("Arial");
  other.SetSize(10);
  other.SetStyle({fsBold | fsItalic});
  other.SetColor(clRed);
  f.Assign(other);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(f.SameAs(other));

  // A size below one point still measures with a usable font.
  TCanvas c;
  c.Font()->SetSize(0);
  EXPECT_GT(c.TextHeight("A"), 0);
}

}  // namespace
