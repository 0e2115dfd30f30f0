// The clearer screen at 800 x 600, 1024 x 768 and 1920 x 1080, in both task categories, on a
// material of the test's own whose texts are as long as the hardest level's and longer, each
// line at the format's limit of 40 words: with large texts every text is whole in its cell, at
// no less than the smallest large size, its lines spaced 1.5, and no cell, frame or sign
// overlaps another; in high contrast every text on the screen measures at least 7:1 against
// what it stands on, dark on light, and a wrong answer's frame differs from a right one's
// without its colour. The standard look is the reference pictures' (ReferenceImagesTest).

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../e2e/TrainingFixture.h"
#include "ArchiveFolder.h"
#include "training/BoardLook.h"

namespace {

namespace ts = training_state;

constexpr const char* kLongMaterial =
    "POZIOM 1\n"
    "1. Nie wywołuj wilka z lasu, bo przyjdzie i narobi szkody - <ca>Nie mów o kłopotach, bo je "
    "sprowadzisz; Wilki mieszkają w lesie daleko od ludzi; Zawsze warto rozmawiać o swoich "
    "problemach z zainteresowaniem; Las jest najpiękniejszy jesienią po deszczu;\n"
    "2. Kto pod kim dołki kopie, ten sam w nie wpada - Ogrodnik kopie dołki pod nowe drzewa; "
    "<ca>Kto szkodzi innym, ten sam na tym traci; Podstęp zawsze przynosi korzyść temu, kto go "
    "wymyślił; W ogrodzie rosną tulipany i róże;\n"
    "3. Przyszła koza do woza, kiedy nikt jej już nie chciał - Koza ciągnie wóz pełen siana; Kto "
    "odchodzi z domu, nigdy już nie wraca; <ca>Kto się wywyższał, w końcu sam prosi o pomoc; "
    "Zwierzęta gospodarskie jedzą dużo świeżej trawy;\n"
    "4. Nie chwal dnia przed zachodem słońca, bo wszystko się zmienia - Słońce zachodzi "
    "wieczorem po drugiej stronie nieba; Trzeba chwalić każdy dzień z odpowiedzialnością; "
    "Wieczorem kładziemy się spać o dziesiątej godzinie; <ca>Nie ciesz się sukcesem, zanim "
    "sprawa się skończy;\n";

class LongMaterial : public look::ArchiveFolder {
 public:
  LongMaterial() : ArchiveFolder(kLongMaterial) {}
};

enum class Category { Options, Pairs };

struct Case {
  int width;
  int height;
  Category category;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
         (info.param.category == Category::Options ? "Options" : "Pairs");
}

TRect ScreenRect(const TControl* c) {
  const TPoint at = c->ClientToScreen({0, 0});
  return {at.x, at.y, at.x + c->Width(), at.y + c->Height()};
}

TRect Inflated(const TRect& r, int by) {
  return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by};
}

bool Meet(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

// A frame pixel (0xFFRRGGBB) as the toolkit's colour, for the luminance formula.
TColor PixelColour(uint32_t pixel) { return RgbHex(static_cast<int>(pixel & 0xFFFFFF)); }

double Luminance(uint32_t pixel) {
  // Against black: (L + 0.05) / 0.05, so L = ratio * 0.05 - 0.05.
  return ContrastRatio(PixelColour(pixel), clBlack) * 0.05 - 0.05;
}

// The contrast of the text painted in `area` of the frame: its most common pixel is the
// ground, and the pixel farthest from it in contrast the ink.
struct Measured {
  double ratio = 1.0;
  bool darkOnLight = false;
};
Measured MeasureText(const platform::Frame& frame, const TRect& area) {
  std::map<uint32_t, int> counts;
  for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, frame.height); ++y)
    for (int x = std::max(area.Left, 0); x < std::min(area.Right, frame.width); ++x)
      ++counts[frame.At(x, y)];
  if (counts.empty()) return {};
  const uint32_t ground =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  Measured m;
  uint32_t ink = ground;
  for (const auto& [pixel, n] : counts) {
    const double ratio = ContrastRatio(PixelColour(pixel), PixelColour(ground));
    if (ratio > m.ratio) {
      m.ratio = ratio;
      ink = pixel;
    }
  }
  m.darkOnLight = Luminance(ink) < Luminance(ground);
  return m;
}

class ClearerScreen : private LongMaterial,
                      public e2e::TrainingFixture,
                      public ::testing::WithParamInterface<Case> {
 public:
  ClearerScreen() : TrainingFixture(GetParam().width, GetParam().height) {}

 protected:
  // A training of the case's category in `choice`, on its first task.
  void StartWith(ScreenChoice choice) {
    window->SetScreenChoice(choice);
    e2e::Settings s;
    s.level = GetParam().category == Category::Options ? 1 : FirstPairsLevel();
    s.reactionMinutes = 2;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    ASSERT_EQ(window->Engine().IsPairsTask(), GetParam().category == Category::Pairs);
    Run(1000);
    if (Application->NeedsPaint()) Application->PaintScreen();
  }

  // The task labels on the screen: those of shown cells with a text.
  std::vector<TCleverLabel*> ShownLabels() {
    std::vector<TCleverLabel*> labels;
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 4; ++r)
        if (Panel(c, r)->Visible() && Label(c, r)->Visible() && !Label(c, r)->Caption().empty())
          labels.push_back(Label(c, r));
    return labels;
  }

  // Every text of the task screen with where it stands: the task labels, the equal sign, the
  // control bar's buttons and readouts.
  std::vector<std::pair<std::string, TRect>> Texts() {
    std::vector<std::pair<std::string, TRect>> texts;
    for (TCleverLabel* label : ShownLabels())
      texts.emplace_back(label->Caption(), ScreenRect(label));
    if (GetParam().category == Category::Options) {
      auto* sign = Designed<TLabel>("LabelEqual1");
      texts.emplace_back("=", ScreenRect(sign));
    }
    ControlPanel* bar = window->ControlBar();
    for (ControlPanel::Slot slot :
         {ControlPanel::Slot::Tak, ControlPanel::Slot::Nie, ControlPanel::Slot::Gotowe}) {
      if (ControlButton* button = bar->Button(slot); button != nullptr && button->Visible())
        texts.emplace_back(button->Caption(), Inflated(ScreenRect(button), -4));
    }
    for (int row = 1; row <= ControlPanel::kInfoRows; ++row) {
      TLabel* value = bar->ReadoutValue(row);
      if (value != nullptr && value->Visible() && !value->Caption().empty())
        texts.emplace_back("readout " + std::to_string(row), ScreenRect(value));
    }
    return texts;
  }
};

TEST_P(ClearerScreen, LargeTextsAreWholeSpacedAndNothingOverlaps) {
  StartWith({TextSize::Large, Contrast::Standard});
  const int size = window->TaskTextSize();
  EXPECT_GE(size, kLargeTaskTextMinPoints);
  EXPECT_GE(size, window->ClientHeight() / 40) << "never below the screen's standard size";
  const platform::Frame& frame = kit.Backend().LastFrame();
  const std::vector<TCleverLabel*> labels = ShownLabels();
  ASSERT_EQ(labels.size(), GetParam().category == Category::Options ? 6u : 8u);

  bool spacedSeen = false;
  for (TCleverLabel* label : labels) {
    SCOPED_TRACE(Cp1250ToUtf8(label->Caption()));
    EXPECT_EQ(label->Font()->Size(), size);
    EXPECT_TRUE(label->TextFits());
    // Whole: the text's ink stays off the label's edges, where a cut text would reach.
    const TRect r = ScreenRect(label);
    const TRect cell = ScreenRect(label->Parent());
    const uint32_t face = frame.At((r.Left + r.Right) / 2, cell.Top + 5);
    for (int x = r.Left; x < r.Right; ++x) {
      EXPECT_EQ(frame.At(x, cell.Top + 4), face) << "top, x " << x;
      EXPECT_EQ(frame.At(x, cell.Bottom - 5), face) << "bottom, x " << x;
    }
    for (int y = cell.Top + 4; y < cell.Bottom - 4; ++y) {
      EXPECT_EQ(frame.At(r.Left, y), face) << "left, y " << y;
      EXPECT_EQ(frame.At(r.Right - 1, y), face) << "right, y " << y;
    }
    // Lines spaced 1.5 (the spacing itself is painted as CleverLabelTest checks).
    const int pixels = size * 96 / 72;
    EXPECT_GE(label->LineStep(), 3 * pixels / 2);
    if (label->Lines().size() >= 2) spacedSeen = true;
  }
  EXPECT_TRUE(spacedSeen) << "the long texts take more than one line";

  // Nothing overlaps: the cells with the 8-pixel bands of their frames, the equal sign, and all
  // of it on the board; the big frame around the cells it encloses and clear of the others.
  const TRect board = ScreenRect(Designed<TPanel>("CenterPanel"));
  std::vector<TRect> cells;
  cells.reserve(labels.size());
  for (TCleverLabel* label : labels) cells.push_back(Inflated(ScreenRect(label->Parent()), 8));
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_TRUE(Inside(cells[i], board)) << "cell " << i;
    for (size_t j = i + 1; j < cells.size(); ++j)
      EXPECT_FALSE(Meet(cells[i], cells[j])) << "cells " << i << " and " << j;
  }
  if (GetParam().category == Category::Options) {
    const TRect sign = ScreenRect(Designed<TLabel>("LabelEqual1"));
    for (const TRect& cell : cells) EXPECT_FALSE(Meet(Inflated(sign, -2), cell));
  }
  auto* big = Designed<TShape>("SDuzaRamka");
  ASSERT_TRUE(big->Visible());
  const TRect frameBox = ScreenRect(big);
  EXPECT_TRUE(Inside(frameBox, board));
  const TRect within = Inflated(frameBox, -big->Pen()->Width());
  const bool options = GetParam().category == Category::Options;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!Panel(c, r)->Visible()) continue;
      const TRect cell = Inflated(ScreenRect(Panel(c, r)), 8);
      const bool enclosed = options ? c == 0 : c != 2;
      if (enclosed) {
        EXPECT_TRUE(Inside(cell, within)) << "cell " << c << "," << r;
      } else {
        EXPECT_FALSE(Meet(cell, frameBox)) << "cell " << c << "," << r;
      }
    }
  }
}

TEST_P(ClearerScreen, HighContrastTextsMeasureSevenToOneDarkOnLight) {
  StartWith({TextSize::Standard, Contrast::High});
  const std::vector<std::pair<std::string, TRect>> texts = Texts();
  ASSERT_GE(texts.size(), 8u);
  for (const auto& [what, area] : texts) {
    const Measured m = MeasureText(kit.Backend().LastFrame(), area);
    EXPECT_GE(m.ratio, 7.0) << Cp1250ToUtf8(what);
    EXPECT_TRUE(m.darkOnLight) << Cp1250ToUtf8(what);
  }
  // The words of the verdicts on the bar: a wrong answer, then its correction right (four pairs
  // of this material are one task a level, after which the training ends).
  for (const bool right : {false, true}) {
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    AnswerOnce(right);
    ASSERT_TRUE(RunUntilState(ts::kJudgedFramed, 5000)) << "state " << State();
    if (Application->NeedsPaint()) Application->PaintScreen();
    TLabel* word = window->ControlBar()->FeedbackWord();
    ASSERT_NE(word, nullptr);
    ASSERT_TRUE(word->Visible());
    const Measured m = MeasureText(kit.Backend().LastFrame(), ScreenRect(word));
    EXPECT_GE(m.ratio, 7.0) << Cp1250ToUtf8(word->Caption());
    EXPECT_TRUE(m.darkOnLight) << Cp1250ToUtf8(word->Caption());
  }
}

// One screen size is enough for what does not depend on it.
class HighContrastBoard : private LongMaterial, public e2e::TrainingFixture {
 protected:
  void StartWith(ScreenChoice choice, bool pairs) {
    window->SetScreenChoice(choice);
    e2e::Settings s;
    s.level = pairs ? FirstPairsLevel() : 1;
    s.reactionMinutes = 2;
    s.corrections = 0;
    s.errorAnalysis = true;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
  }
  // Along the middle of the top band of a frame: how many of its pixels are dark, and how many
  // light, by their luminance alone.
  std::pair<int, int> DarkAndLight(TShape* frame) {
    if (Application->NeedsPaint()) Application->PaintScreen();
    const TRect r = ScreenRect(frame);
    const int y = r.Top + frame->Pen()->Width() / 2;
    int dark = 0;
    int light = 0;
    for (int x = r.Left; x < r.Right; ++x) {
      const double l = Luminance(kit.Backend().LastFrame().At(x, y));
      if (l < 0.2) ++dark;
      if (l > 0.5) ++light;
    }
    return {dark, light};
  }
};

// A wrong row's frame is dashed, a right one's whole: told apart by luminance alone.
TEST_F(HighContrastBoard, WrongAndRightFramesDifferWithoutTheirColour) {
  StartWith({TextSize::Standard, Contrast::High}, true);
  Key(vk::Return);  // nothing placed: every row is wrong
  auto* frame = Designed<TShape>("SRamkaOdpowiedzi1");
  for (int t = 0; t < 3000 && !frame->Visible(); t += 50) Run(50);
  ASSERT_TRUE(frame->Visible());
  const auto [wrongDark, wrongLight] = DarkAndLight(frame);
  ASSERT_TRUE(RunUntilState(ts::kShowingSolution, 10000));
  Run(100);
  ASSERT_TRUE(frame->Visible()) << "the right answers framed";
  const auto [rightDark, rightLight] = DarkAndLight(frame);
  EXPECT_GT(wrongDark, frame->Width() / 2) << "dashes";
  EXPECT_GT(wrongLight, frame->Width() / 4) << "gaps between them";
  EXPECT_EQ(rightDark, frame->Width()) << "one whole band";
  EXPECT_EQ(rightLight, 0);
}

// A screen that changes its size mid-task lays the large texts out again for it.
TEST_F(HighContrastBoard, LargeTextsFollowANewScreenSize) {
  StartWith({TextSize::Large, Contrast::High}, false);
  const int before = window->TaskTextSize();
  kit.Backend().Resize(800, 600);
  Run(500);
  ASSERT_EQ(window->ClientHeight(), 600);
  EXPECT_LT(window->TaskTextSize(), before);
  EXPECT_GE(window->TaskTextSize(), kLargeTaskTextMinPoints);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!Panel(c, r)->Visible()) continue;
      EXPECT_EQ(Label(c, r)->Font()->Size(), window->TaskTextSize());
      EXPECT_TRUE(Label(c, r)->TextFits()) << Cp1250ToUtf8(Label(c, r)->Caption());
    }
  }
}

// The measure tells a standard screen from a high-contrast one: the standard bar's red "NIE"
// on white stays below 7:1.
TEST_F(HighContrastBoard, TheStandardBarMeasuresBelowSevenToOne) {
  StartWith({}, false);
  if (Application->NeedsPaint()) Application->PaintScreen();
  ControlButton* no = window->ControlBar()->Button(ControlPanel::Slot::Nie);
  ASSERT_NE(no, nullptr);
  EXPECT_LT(MeasureText(kit.Backend().LastFrame(), Inflated(ScreenRect(no), -4)).ratio, 7.0);
}

INSTANTIATE_TEST_SUITE_P(
    ThreeScreens, ClearerScreen,
    ::testing::Values(Case{800, 600, Category::Options}, Case{800, 600, Category::Pairs},
                      Case{1024, 768, Category::Options}, Case{1024, 768, Category::Pairs},
                      Case{1920, 1080, Category::Options}, Case{1920, 1080, Category::Pairs}),
    CaseName);

}  // namespace
