// The task label: the pattern and full sentence that HighlightWords builds, the bold phrase it
// paints, the way back to plain text, and the two frames, all checked on the screen of the
// scripted backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "panels/UntCleverLabel.h"
#include "support/TestKit.h"
#include "ui/Form.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 40;

// A frame pixel (0xFFRRGGBB) of a colour of the class library (red in the low byte).
uint32_t Pixel(TColor color) {
  const auto c = static_cast<uint32_t>(ColorToRgb(color));
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

class CleverLabelTest : public ::testing::Test {
 protected:
  CleverLabelTest() : kit(400, 400) {
    form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(0, 0, 400, 400);
    form->SetColor(clWhite);
    form->Show();
  }

  // A label as the training window makes its task labels, at (0, top) on the form.
  TCleverLabel* MakeLabel(int top, const std::string& caption, bool bold = false) {
    auto* label = new TCleverLabel(form);
    label->SetParent(form);
    label->SetBounds(0, top, kWidth, kHeight);
    label->Font()->SetName("Arial");
    label->Font()->SetSize(16);
    if (bold) label->Font()->SetStyle(TFontStyles{fsBold});
    label->SetCaption(caption);
    return label;
  }

  int TextWidth(const std::string& text, bool bold) {
    TCanvas canvas;
    canvas.Font()->SetName("Arial");
    canvas.Font()->SetSize(16);
    if (bold) canvas.Font()->SetStyle(TFontStyles{fsBold});
    return canvas.TextWidth(text);
  }

  // How many pixels of a w x h block at (ax, ay) differ from the block at (bx, by).
  int Differences(int ax, int ay, int bx, int by, int w, int h) {
    int differences = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (kit.PixelAt(ax + x, ay + y) != kit.PixelAt(bx + x, by + y)) ++differences;
    return differences;
  }

  testkit::ScriptedToolkit kit;
  TForm* form = nullptr;
};

TEST_F(CleverLabelTest, StartsPlainCentredOnItsOwnBackground) {
  TCleverLabel label(nullptr);
  EXPECT_EQ(RgbHex(0xFEFDF1), label.Color());
  EXPECT_EQ(TAlignment::taCenter, label.Alignment());
  EXPECT_EQ(TTextLayout::tlCenter, label.Layout());
  EXPECT_FALSE(label.AutoSize());
  EXPECT_EQ(10801789, label.FrameColor(0));  // #7DD2A4
  EXPECT_EQ(RgbHex(0xFF0000), label.FrameColor(1));
  EXPECT_EQ(RgbHex(0x4A9427), label.FrameColor(2));
  EXPECT_EQ(RgbHex(0xFCE903), label.FrameColor(3));
  EXPECT_EQ(RgbHex(0x4A9427), label.InnerFrameColor());
  EXPECT_EQ(0, label.FrameWidth());
  EXPECT_EQ(0, label.InnerFrameWidth());
  EXPECT_TRUE(label.Pattern().empty());
  EXPECT_TRUE(label.FullText().empty());
  EXPECT_EQ(nullptr, label.Source());
}

TEST_F(CleverLabelTest, HighlightWordsBuildsPatternAndFullSentence) {
  struct Case {
    const char* caption;
    int first, count;
    bool fromEnd;
    const char* pattern;
    const char* full;
  };
  const Case cases[] = {
      {"Ala ma czarnego kota", 2, 1, false, "Ala ma ... kota", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 0, 1, true, "Ala ma czarnego ...", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 1, 2, false, "Ala ... kota", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 1, 2, true, "Ala ... kota", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 0, 0, false, "Ala ma czarnego kota", "Ala ma czarnego kota"},
      // Blanks at the ends are words of their own while counting, and then trimmed away.
      {"  Ala ma kota ", 2, 1, false, "... ma kota", "Ala ma kota"},
      // A blank at the end closes the last word and adds none.
      {"  Ala ma kota ", 0, 1, true, "Ala ma ...", "Ala ma kota"},
      {"  Ala ma kota ", 1, 1, true, "Ala ... kota", "Ala ma kota"},
      {"\tAla ma kota\r\n", 0, 1, true, "Ala ma ...", "Ala ma kota"},
      // Two blanks in a row hold an empty word.
      {"Ala  kota", 1, 1, false, "Ala  kota", "Ala  kota"},
      {"Ala  kota", 2, 1, false, "Ala  ...", "Ala  kota"},
      // Only the chosen words become the gap, even where the same letters recur.
      {"kot i kot", 0, 1, true, "kot i ...", "kot i kot"},
      {"Ala ma a kota", 2, 1, false, "Ala ma ... kota", "Ala ma a kota"},
      // A range past the words is clipped to them.
      {"Ala ma czarnego kota", 3, 5, false, "Ala ma czarnego ...", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 9, 1, false, "Ala ma czarnego kota", "Ala ma czarnego kota"},
      {"Ala ma czarnego kota", 2, 9, true, "... czarnego kota", "Ala ma czarnego kota"},
      {"", 0, 1, false, "", ""},
  };
  for (const Case& c : cases) {
    TCleverLabel* label = MakeLabel(0, c.caption);
    label->HighlightWords(c.first, c.count, c.fromEnd);
    EXPECT_EQ(c.pattern, label->Pattern()) << c.caption << " " << c.first << "+" << c.count;
    EXPECT_EQ(c.full, label->FullText()) << c.caption;
    EXPECT_EQ(c.full, label->Caption()) << c.caption;
    EXPECT_EQ(label, label->Source());
    EXPECT_TRUE(label->Transparent());
    delete label;
  }
}

TEST_F(CleverLabelTest, PaintsTheChosenWordsInBoldCentredOnOneLine) {
  struct Case {
    int first;
    bool fromEnd;
    const char* before;
    const char* phrase;
  };
  for (const Case& c :
       {Case{2, false, "Ala ma ", "czarnego"}, Case{0, true, "Ala ma czarnego ", "kota"}}) {
    TCleverLabel* label = MakeLabel(0, "Ala ma czarnego kota");
    label->HighlightWords(c.first, 1, c.fromEnd);
    // The phrase alone in a bold label: its ink must reappear where the phrase was drawn.
    // Both clear the inside of the label to its background, the highlighting inside the
    // one-pixel inner rectangle and the reference all over, so rows 2..H-3 compare.
    TCleverLabel* reference = MakeLabel(100, c.phrase, true);
    kit.RunFor(10);

    const int boldWidth = TextWidth(c.phrase, true);
    const int gaplessWidth = TextWidth(label->Pattern(), false) - TextWidth("...", false);
    const int left = (kWidth - (gaplessWidth + boldWidth)) / 2 + TextWidth(c.before, false);
    EXPECT_EQ(left, label->HighlightLeft()) << c.phrase;
    EXPECT_EQ(left + boldWidth, label->HighlightRight()) << c.phrase;
    EXPECT_EQ(0, Differences(label->HighlightLeft(), 2, (kWidth - boldWidth) / 2, 102, boldWidth,
                             kHeight - 4))
        << c.phrase;
    // And it is not the normal weight: the same phrase in the label's own font differs.
    reference->Font()->SetStyle(TFontStyles{});
    kit.RunFor(10);
    EXPECT_GT(Differences(label->HighlightLeft(), 2, (kWidth - TextWidth(c.phrase, false)) / 2, 102,
                          boldWidth, kHeight - 4),
              20)
        << c.phrase;
    delete reference;
    delete label;
  }
}

TEST_F(CleverLabelTest, PatternVersionAndClearedLabelPaintPlainly) {
  TCleverLabel* label = MakeLabel(0, " Ala ma czarnego kota ");
  TCleverLabel* plain = MakeLabel(100, "");
  plain->SetTransparent(true);
  const auto paintsLike = [&](const std::string& text) {
    plain->SetCaption(text);
    kit.RunFor(10);
    return Differences(0, 0, 0, 100, kWidth, kHeight);
  };

  label->HighlightWords(3, 1, false);                 // the leading blank counts as a word
  EXPECT_GT(paintsLike("Ala ma czarnego kota"), 20);  // bold, so unlike the plain sentence
  label->ShowVersion(1);
  EXPECT_EQ("Ala ma ... kota", label->Caption());
  EXPECT_EQ(0, paintsLike("Ala ma ... kota"));
  label->ShowVersion(2);
  EXPECT_GT(paintsLike("Ala ma czarnego kota"), 20);

  label->ClearHighlight();
  EXPECT_EQ("Ala ma czarnego kota", label->Caption());
  EXPECT_EQ("Ala ma czarnego kota", label->Pattern());
  EXPECT_EQ("Ala ma czarnego kota", label->FullText());
  EXPECT_EQ(nullptr, label->Source());
  EXPECT_EQ(0, paintsLike("Ala ma czarnego kota"));

  label->SetCaption("Ala ma czarnego kota");
  label->HighlightWords(1, 0, false);
  EXPECT_EQ(0, paintsLike("Ala ma czarnego kota"));
}

TEST_F(CleverLabelTest, FillGapTakesTheSourceCaptionAndForgetsADestroyedSource) {
  TCleverLabel* label = MakeLabel(0, "");
  label->SetPattern("Ala ma ... kota");
  label->FillGap(nullptr);
  EXPECT_EQ("Ala ma  kota", label->Caption());

  auto* source = MakeLabel(200, "białego"_w);
  label->SetFullText("Ala ma czarnego kota");
  label->FillGap(source);
  EXPECT_EQ("Ala ma białego kota"_w, label->Caption());
  EXPECT_EQ(source, label->Source());
  kit.RunFor(10);
  // Neither the pattern nor the full text: the filled caption is drawn with the filling bold.
  EXPECT_EQ(TextWidth("białego"_w, true), label->HighlightRight() - label->HighlightLeft());

  delete source;
  EXPECT_EQ(nullptr, label->Source());
  kit.RunFor(10);  // paints plainly, without touching the freed source

  // Without a full text the label mirrors its source's caption.
  auto* other = MakeLabel(200, "pies");
  label->SetFullText("");
  label->FillGap(other);
  EXPECT_EQ("pies", label->Caption());
  other->SetCaption("kot");
  label->SetCaption("cokolwiek");
  EXPECT_EQ("kot", label->Caption());
}

TEST_F(CleverLabelTest, OuterFrameTakesTheStateColourWithAWidePen) {
  for (int state = 0; state < 4; ++state) {
    TCleverLabel* label = MakeLabel(0, "");
    label->SetFrameWidth(2);
    label->SetFrameState(state);
    kit.RunFor(10);
    const uint32_t frame = Pixel(label->FrameColor(state));
    const uint32_t face = Pixel(label->Color());
    // A 3-pixel pen from (1, 1) to (W - 1, H - 1): exactly the outer 3 pixels of the label.
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool band = x < 3 || y < 3 || x >= kWidth - 3 || y >= kHeight - 3;
        if (kit.PixelAt(x, y) != (band ? frame : face)) ++wrong;
      }
    EXPECT_EQ(0, wrong) << "state " << state;
    EXPECT_EQ(Pixel(clWhite), kit.PixelAt(kWidth, 10));  // nothing outside the label
    delete label;
  }
}

TEST_F(CleverLabelTest, InnerFrameLiesInsideTheOuterOne) {
  TCleverLabel* label = MakeLabel(0, "");
  label->SetFrameWidth(2);
  label->SetInnerFrameWidth(1);
  label->SetFrameState(1);
  kit.RunFor(10);
  // Inner rectangle (3, 3, W - 3, H - 3) with a 2-pixel pen: columns 2..3 on the left (over the
  // outer band's inner column) and W - 5..W - 4 on the right.
  const uint32_t outer = Pixel(RgbHex(0xFF0000));
  const uint32_t inner = Pixel(RgbHex(0x4A9427));
  const uint32_t face = Pixel(RgbHex(0xFEFDF1));
  const int y = kHeight / 2;
  const std::vector<std::pair<int, uint32_t>> row = {
      {0, outer},          {1, outer},          {2, inner},          {3, inner},
      {4, face},           {kWidth - 6, face},  {kWidth - 5, inner}, {kWidth - 4, inner},
      {kWidth - 3, outer}, {kWidth - 1, outer},
  };
  for (const auto& [x, pixel] : row) EXPECT_EQ(pixel, kit.PixelAt(x, y)) << x;
  EXPECT_EQ(inner, kit.PixelAt(kWidth / 2, 2));
  EXPECT_EQ(inner, kit.PixelAt(kWidth / 2, 3));
  EXPECT_EQ(inner, kit.PixelAt(kWidth / 2, kHeight - 4));
}

// Lines spaced wider than the font's own height: the rows of ink of two lines of x-height
// letters lie one LineStep apart, 1.5 of the size at 150; at 100 the label paints as a plain
// label does.
TEST_F(CleverLabelTest, LinesSpacedByTheSpacingGiven) {
  const auto inkTops = [&](int left, int top, int width, int height) {
    std::vector<int> tops;
    bool inInk = false;
    for (int y = top; y < top + height; ++y) {
      bool ink = false;
      for (int x = left; x < left + width && !ink; ++x) ink = kit.PixelAt(x, y) != Pixel(clWhite);
      if (ink && !inInk) tops.push_back(y);
      inInk = ink;
    }
    return tops;
  };
  TCleverLabel* standard = MakeLabel(0, "mmm\nmmm");
  TCleverLabel* spaced = MakeLabel(150, "mmm\nmmm");
  for (TCleverLabel* label : {standard, spaced}) {
    label->SetHeight(120);
    label->SetTransparent(true);
  }
  spaced->SetLineSpacing(150);
  auto* plain = new TLabel(form);
  plain->SetParent(form);
  plain->SetAutoSize(false);
  plain->SetTransparent(true);
  plain->SetAlignment(TAlignment::taCenter);
  plain->SetLayout(TTextLayout::tlCenter);
  plain->Font()->Assign(*standard->Font());
  plain->SetBounds(0, 275, kWidth, 120);
  plain->SetCaption("mmm\nmmm");
  kit.RunFor(50);

  EXPECT_EQ(spaced->LineStep(), 32) << "1.5 of 16 points (21.33 pixels), rounded";
  const std::vector<int> wide = inkTops(0, 150, kWidth, 120);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[1] - wide[0], spaced->LineStep());
  const std::vector<int> tight = inkTops(0, 0, kWidth, 120);
  ASSERT_EQ(tight.size(), 2u);
  EXPECT_EQ(tight[1] - tight[0], standard->LineStep());
  EXPECT_LT(standard->LineStep(), spaced->LineStep());
  EXPECT_EQ(Differences(0, 0, 0, 275, kWidth, 120), 0) << "spacing 100 paints as a label";
  // The block the lines take, and whether it fits.
  EXPECT_EQ(spaced->TextBlockHeight(), spaced->Canvas()->TextHeight("W") + spaced->LineStep());
  EXPECT_TRUE(spaced->TextFits());
  spaced->SetHeight(spaced->TextBlockHeight() - 1);
  EXPECT_FALSE(spaced->TextFits());
  spaced->SetBounds(0, 150, spaced->Canvas()->TextWidth("mmm") - 1, 120);
  EXPECT_FALSE(spaced->TextFits()) << "a line wider than the label";
}

TEST_F(CleverLabelTest, HighlightedLabelScreenshot) {
  TCleverLabel* label = MakeLabel(20, "Ala ma czarnego kota");
  label->SetBounds(20, 20, kWidth, 60);
  label->HighlightWords(2, 1, false);
  TCleverLabel* framed = MakeLabel(100, "Ala ma czarnego kota");
  framed->SetBounds(20, 100, kWidth, 60);
  framed->SetFrameWidth(4);
  framed->SetInnerFrameWidth(1);
  framed->SetFrameState(3);
  framed->HighlightWords(0, 2, true);
  kit.RunFor(10);
  EXPECT_LT(20, label->HighlightLeft());
  const std::string png = std::string(TEST_OUT_DIR) + "/clever_label_bold.png";
  EXPECT_TRUE(platform::SavePng(kit.Backend().LastFrame(), png));
}

}  // namespace
