// The control bar: layout geometry, caption fitting, the info box and its readouts, caption
// colours, hidden marks, the feedback word and the tempo dialog.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PanelsTestSupport.h"
#include "base/Cp1250.h"
#include "panels/Clock.h"
#include "panels/ControlButton.h"
#include "panels/UntControlPanel.h"
#include "support/TestKit.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

using Slot = ControlPanel::Slot;

// Checks the bar through its controls' geometry, fonts, colours and visibility, mostly without
// showing the window. A test calls MakeBar, sets the info mode if it needs one, calls BuildLayout,
// and then reads the children or drives them by clicks, feedback and restore calls. The expected
// figures are written out as numbers for given bar sizes, so a change in a layout formula or its
// rounding shows up here. MakeBar may run several times in one test; window and bar then point to
// the newest pair. The kit is a member, so it exists before a test uses Application.
class ControlPanelTest : public ::testing::Test {
 protected:
  // A training window of the given outer height with a bar of width x height at its bottom.
  ControlPanel* MakeBar(int width, int height, int windowHeight = 768) {
    window = Application->CreateForm<TForm>();
    window->SetBorderStyle(TFormBorderStyle::bsNone);
    window->SetBounds(0, 0, width, windowHeight);
    bar = new ControlPanel(Application, panels_test::ShippedArchive());
    bar->SetParent(window);
    // Putting the top at windowHeight - height makes the bar end exactly at the window's lower
    // edge. The window height is separate from the bar height because the readout fonts and rows
    // depend on it.
    bar->SetBounds(0, windowHeight - height, width, height);
    return bar;
  }
  ControlButton* B(Slot slot) { return bar->Button(slot); }

  testkit::ScriptedToolkit kit{1024, 768};
  TForm* window = nullptr;
  ControlPanel* bar = nullptr;
};

TEST_F(ControlPanelTest, Layout10WithClockMatchesTheWorkedExample) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  EXPECT_EQ(40, bar->AreaPercent);
  EXPECT_EQ(409, bar->Metrics().a);
  EXPECT_EQ(Rect(615, 5, 999, 93), bar->Metrics().R);
  EXPECT_EQ(88, bar->Metrics().s);
  ASSERT_NE(nullptr, bar->Clock());
  EXPECT_EQ(Rect(911, 5, 999, 93), bar->Clock()->BoundsRect());
  EXPECT_EQ(60, bar->Clock()->Step());
  EXPECT_EQ(nullptr, bar->Speaker());
  EXPECT_EQ(Rect(439, 6, 439 + 146, 6 + 86), B(Slot::Gotowe)->BoundsRect());
  EXPECT_EQ(Rect(595, 6, 595 + 128, 6 + 40), B(Slot::Tak)->BoundsRect());
  EXPECT_EQ(Rect(595, 52, 595 + 128, 52 + 40), B(Slot::Nie)->BoundsRect());
  EXPECT_EQ("GOTOWE", B(Slot::Gotowe)->Caption());
}

TEST_F(ControlPanelTest, Layout10WithoutItemsPlacesTheButtonsTheSame) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, false, 30, true, true);
  EXPECT_EQ(nullptr, bar->Clock());
  EXPECT_EQ(0, bar->Metrics().s);
  EXPECT_EQ(Rect(439, 6, 585, 92), B(Slot::Gotowe)->BoundsRect());
  EXPECT_EQ(Rect(595, 6, 723, 46), B(Slot::Tak)->BoundsRect());
  EXPECT_EQ(Rect(595, 52, 723, 92), B(Slot::Nie)->BoundsRect());
}

TEST_F(ControlPanelTest, AreaPercentBelowTenUsesTen) {
  MakeBar(1024, 96);
  for (int percent : {0, 5, 10}) {
    // All three inputs give 10 %, and 10 itself is the boundary case. 1024 * 10 / 100 = 102.4 is
    // cut to 102, so R starts at 922.
    bar->BuildLayout(10, false, true, percent, false, false);
    EXPECT_EQ(10, bar->AreaPercent) << percent;
    EXPECT_EQ(102, bar->Metrics().a) << percent;
    EXPECT_EQ(1024 - 102, bar->Metrics().R.Left) << percent;
  }
}

TEST_F(ControlPanelTest, CaptionsGrowTogetherUntilOneReachesItsBound) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  // The bounds are the width and height of the small buttons, 128 x 40. Gotowe is measured against
  // them as well, although its own face is 146 x 86.
  const int wMax = 1024 / 8;
  const int hMax = 40;
  bool oneReached = false;
  for (Slot slot : {Slot::Tak, Slot::Nie, Slot::Gotowe}) {
    ControlButton* b = B(slot);
    TFont probe;
    // The probe is a copy, so trying other sizes on it leaves the button's canvas font unchanged.
    probe.Assign(*b->Canvas()->Font());
    EXPECT_TRUE(probe.Style().Contains(fsBold));
    EXPECT_EQ(1, b->Font()->Size()) << "only the canvas font grows";
    // One point smaller, the caption with its full stop fitted.
    TCanvas canvas;
    canvas.Font()->Assign(probe);
    // Checks the stopping rule from below: at one point less, both extents must be strictly under
    // the bounds. The full stop is added to the measured text only and is not part of the caption.
    canvas.Font()->SetSize(probe.Size() - 1);
    const TSize smaller = canvas.TextExtent(b->Caption() + ".");
    EXPECT_LT(smaller.cx, wMax);
    EXPECT_LT(smaller.cy, hMax);
    canvas.Font()->SetSize(probe.Size());
    const TSize at = canvas.TextExtent(b->Caption() + ".");
    // Reaching a bound counts as well as passing it, matching the strict comparison above. One
    // caption meeting either bound is enough, since that is what ends the growth for all of them.
    if (at.cx >= wMax || at.cy >= hMax) oneReached = true;
  }
  EXPECT_TRUE(oneReached);
  const int sizes[] = {B(Slot::Tak)->Canvas()->Font()->Size(),
                       B(Slot::Nie)->Canvas()->Font()->Size(),
                       B(Slot::Gotowe)->Canvas()->Font()->Size()};
  // A spread of one point is allowed, as when growth stops partway through a round and some
  // captions have already had their step. The check against 5 below rules out fonts that hardly
  // grew at all.
  EXPECT_LE(std::max({sizes[0], sizes[1], sizes[2]}) - std::min({sizes[0], sizes[1], sizes[2]}), 1);
  EXPECT_GT(sizes[2], 5);
}

// Which buttons each layout holds, without and with the loudspeaker.
const std::map<int, std::vector<std::string>> kLayoutButtons = {
    {0, {"PTak", "PNie", "PGotowe"}},
    {1, {"PTak", "PNie", "PGotowe"}},
    {2, {"PDalej"}},
    {3, {"PDalej"}},
    {4, {"PMinalCzas", "PDalej"}},
    {5, {"PDobrze", "PZle", "PMinalCzas"}},
    {6, {"PDobrze", "PZle", "PMinalCzas"}},
    {7, {"PMinalCzas", "PDobrze", "PZle"}},
    {8, {"PMinalCzas", "PDobrze", "PZle"}},
    {9, {"PDalej"}},
    {10, {"PGotowe", "PTak", "PNie"}},
    {11, {"PMinalCzas", "PDobrze", "PZle"}},
    {12, {"PDalej"}},
    {13, {"PMinalCzas", "PDobrze", "PZle"}},
    {14, {"PMinalCzas", "PDalej"}},
};

// Treats rectangles as half-open, so neighbours that share an edge do not overlap: for [0, 10) and
// [10, 20) the test 10 < 10 is false.
bool Overlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

TEST_F(ControlPanelTest, EveryLayoutBuildsItsButtonsWithoutOverlapInsideTheBar) {
  for (const auto& [width, height] :
       {std::pair{1024, 96}, std::pair{800, 75}, std::pair{1920, 135}}) {
    MakeBar(width, height);
    for (int layout = 0; layout < 15; ++layout) {
      // Counts through the four combinations as two bits: 0 is neither, 1 the loudspeaker, 2 the
      // clock, 3 both. With three bar sizes and fifteen layouts that makes 180 builds.
      for (int options = 0; options < 4; ++options) {
        const bool speaker = (options & 1) != 0;
        const bool clock = (options & 2) != 0;
        // The same bar is rebuilt over and over without clearing it in between, so a control left
        // from the previous layout would appear as an unexpected name or as an overlap.
        bar->BuildLayout(layout, speaker, clock, 40, true, true);
        std::set<std::string> names;
        std::vector<std::pair<std::string, TRect>> rects;
        for (int i = 0; i < bar->ControlCount(); ++i) {
          TControl* child = bar->Controls(i);
          if (auto* b = dynamic_cast<ControlButton*>(child)) names.insert(b->Name());
          // The name serves the failure message only; a child without one is listed by its class
          // name. All direct children are collected, so the clock, loudspeaker and info box take
          // part in the overlap check too.
          rects.push_back(
              {child->Name().empty() ? child->ClassName() : child->Name(), child->BoundsRect()});
        }
        std::set<std::string> expected(kLayoutButtons.at(layout).begin(),
                                       kLayoutButtons.at(layout).end());
        // These four layouts gain a PNext button together with the loudspeaker; the others keep
        // the same buttons either way.
        if (speaker && (layout == 8 || layout == 9 || layout == 12 || layout == 13))
          expected.insert("PNext");
        const std::string where = std::to_string(width) + "x" + std::to_string(height) +
                                  " layout " + std::to_string(layout) + " speaker " +
                                  std::to_string(speaker) + " clock " + std::to_string(clock);
        EXPECT_EQ(expected, names) << where;
        EXPECT_EQ(speaker, bar->Speaker() != nullptr) << where;
        EXPECT_EQ(clock, bar->Clock() != nullptr) << where;
        const TRect inside{0, 0, width, height};
        for (size_t i = 0; i < rects.size(); ++i) {
          const TRect& r = rects[i].second;
          EXPECT_FALSE(r.IsEmpty()) << where << " " << rects[i].first;
          // Clipping to the bar must change nothing, which holds only when the rectangle lies
          // wholly inside it.
          EXPECT_EQ(r, r.Intersect(inside)) << where << " " << rects[i].first;
          for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(Overlap(r, rects[j].second))
                << where << " " << rects[i].first << " and " << rects[j].first;
        }
        if (!speaker) {
          // Without the loudspeaker no layout has a button for id 8. Registering a handler for it
          // must be accepted quietly and must not create one.
          bar->SetClickHandler(8, [](TObject*) {});
          EXPECT_EQ(nullptr, bar->ButtonById(8)) << where;
        }
      }
    }
  }
}

TEST_F(ControlPanelTest, LayoutOutsideTheRangeLeavesTheBarEmpty) {
  MakeBar(1024, 96);
  // A valid layout comes first, so the zero counts below show that a bad index also removes what
  // was there. The indexes tried, -1 and 15, are the direct neighbours of the valid range 0 to 14.
  bar->BuildLayout(10, true, true, 40, true, true);
  ASSERT_GT(bar->ControlCount(), 0);
  for (int layout : {-1, 15}) {
    bar->BuildLayout(layout, true, true, 40, true, true);
    EXPECT_EQ(0, bar->ControlCount()) << layout;
    EXPECT_EQ(nullptr, bar->InfoBox());
  }
}

TEST_F(ControlPanelTest, InfoBoxWidthFollowsTheBarWidth) {
  const std::pair<int, int> cases[] = {{640, 128},  {800, 160},  {801, 133},  {1024, 170},
                                       {1025, 146}, {1280, 182}, {1281, 160}, {1920, 240}};
  for (const auto& [width, boxWidth] : cases) {
    MakeBar(width, 96);
    bar->BuildLayout(10, false, false, 30, true, true);
    ASSERT_NE(nullptr, bar->InfoBox());
    EXPECT_EQ("PanelInfo", bar->InfoBox()->Name());
    EXPECT_EQ(Rect(8, 8, 8 + boxWidth, 88), bar->InfoBox()->BoundsRect()) << width;
  }
}

TEST_F(ControlPanelTest, ReadoutRowsFollowTheWindowHeight) {
  const struct {
    int windowHeight;
    int tops[6];
    const char* font;
    int size;
    bool bold;
  } cases[] = {
      {600, {1, 13, 25, 37, 49, 61}, "Arial", 7, false},
      {700, {3, 15, 27, 39, 51, 63}, "MS Sans Serif", 8, false},
      {800, {6, 17, 28, 40, 51, 63}, "MS Sans Serif", 8, true},
  };
  const char* const captionNames[6] = {"LabelNazwa",       "LabelCzasMiniony", "LabelCzasPozostaly",
                                       "LabelPoziomTrudn", "LabelPoprawne",    "LabelBledne"};
  const char* const valueNames[6] = {"LabelModuleName", "LabelTimeExpired", "LabelTimeLeft",
                                     "LabelLevel",      "LabelCorrect",     "LabelFailed"};
  const int valueLefts[6] = {60, 100, 100, 136, 136, 136};
  for (const auto& c : cases) {
    MakeBar(1024, 96, c.windowHeight);
    bar->SetInfoMode(2);
    bar->BuildLayout(10, false, true, 40, true, true);
    ASSERT_EQ(80, bar->InfoBox()->Height());
    for (int row = 1; row <= 6; ++row) {
      TLabel* caption = bar->ReadoutCaption(row);
      TLabel* value = bar->ReadoutValue(row);
      ASSERT_NE(nullptr, caption);
      ASSERT_NE(nullptr, value);
      const std::string where = std::to_string(c.windowHeight) + " row " + std::to_string(row);
      EXPECT_EQ(captionNames[row - 1], caption->Name()) << where;
      EXPECT_EQ(valueNames[row - 1], value->Name()) << where;
      EXPECT_EQ(bar->InfoBox(), caption->Parent()) << where;
      EXPECT_EQ(c.tops[row - 1], caption->Top()) << where;
      EXPECT_EQ(c.tops[row - 1], value->Top()) << where;
      EXPECT_EQ(8, caption->Left()) << where;
      EXPECT_EQ(valueLefts[row - 1], value->Left()) << where;
      EXPECT_EQ(170 - valueLefts[row - 1] - 2, value->Width()) << where;
      for (TLabel* label : {caption, value}) {
        EXPECT_EQ(c.font, label->Font()->Name()) << where;
        EXPECT_EQ(c.size, label->Font()->Size()) << where;
        EXPECT_EQ(c.bold, label->Font()->Style().Contains(fsBold)) << where;
        EXPECT_TRUE(label->Visible()) << where;
      }
    }
    EXPECT_EQ("Czas do końca:"_w, bar->ReadoutCaption(3)->Caption());
    EXPECT_EQ(RgbHex(0x008000), bar->ReadoutValue(5)->Font()->Color());
    EXPECT_EQ(RgbHex(0xFF0000), bar->ReadoutValue(6)->Font()->Color());
    TLabel* number = bar->ReadoutValue(7);
    EXPECT_EQ("LabelLevelNumber", number->Name());
    EXPECT_EQ(4 * c.size, number->Font()->Size());
    EXPECT_TRUE(number->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(number->Visible());
    EXPECT_EQ(TAlignment::taCenter, number->Alignment());
    EXPECT_EQ(
        Rect(4, 40 - number->Height() / 2, 4 + 162, 40 - number->Height() / 2 + number->Height()),
        number->BoundsRect());
  }
}

TEST_F(ControlPanelTest, InfoModesShowTheirReadouts) {
  MakeBar(1024, 96);
  // Counts captions and values separately, so 12 means all six rows are shown and 0 none. It reads
  // the labels directly and so may be called only while the info box exists.
  auto rowsVisible = [&] {
    int visible = 0;
    for (int row = 1; row <= 6; ++row)
      visible += bar->ReadoutCaption(row)->Visible() + bar->ReadoutValue(row)->Visible();
    return visible;
  };
  // A negative mode falls back to mode 1, the one with the large level number and no rows.
  bar->SetInfoMode(-1);
  EXPECT_EQ(1, bar->InfoMode);
  EXPECT_TRUE(bar->InfoEnabled);
  bar->BuildLayout(10, false, true, 40, true, true);
  EXPECT_EQ(0, rowsVisible());
  EXPECT_TRUE(bar->ReadoutValue(7)->Visible());

  // A later mode waits for the next layout.
  bar->SetInfoMode(2);
  EXPECT_EQ(0, rowsVisible());
  bar->BuildLayout(10, false, true, 40, true, true);
  EXPECT_EQ(12, rowsVisible());
  EXPECT_FALSE(bar->ReadoutValue(7)->Visible());

  bar->SetInfoText(1, "Analogie, czytanie");
  bar->SetInfoText(7, "3");
  // Rows run from 1 to 7. The indexes just outside are ignored, and the two checks below show that
  // rows 1 and 7 kept their own texts.
  bar->SetInfoText(0, "x");
  bar->SetInfoText(8, "x");
  EXPECT_EQ("Analogie, czytanie", bar->ReadoutValue(1)->Caption());
  EXPECT_EQ("3", bar->ReadoutValue(7)->Caption());

  // Unlike SetInfoMode, this acts at once on the labels already built. It only hides them; the box
  // itself goes away when a layout is built with mode 0, as checked further down.
  bar->ApplyInfoMode(0);
  EXPECT_EQ(0, rowsVisible());
  EXPECT_FALSE(bar->ReadoutValue(7)->Visible());
  bar->ApplyInfoMode(5);  // unknown modes change nothing
  EXPECT_EQ(0, rowsVisible());

  bar->SetInfoMode(0);
  EXPECT_FALSE(bar->InfoEnabled);
  bar->BuildLayout(10, false, true, 40, true, true);
  EXPECT_EQ(nullptr, bar->InfoBox());
  EXPECT_EQ(nullptr, bar->ReadoutValue(1));
  bar->SetInfoText(1, "nothing to write to");
}

TEST_F(ControlPanelTest, CaptionColoursAreFixedByButtonName) {
  MakeBar(1024, 96);
  const TColor given = RgbHex(0x123456);
  // Between them these layouts contain every button name that the layouts use, including PNext,
  // which needs the loudspeaker.
  for (int layout : {0, 9, 10, 13, 14}) {
    bar->BuildLayout(layout, true, true, 40, true, true);
    auto* other = new ControlButton(bar);
    // A name that the bar does not know is the only way to see the given colour, since the bar's
    // own buttons have fixed ones.
    other->SetName("PInny");
    other->SetParent(bar);
    bar->SetCaptionColors(given);
    for (int i = 0; i < bar->ControlCount(); ++i) {
      auto* b = dynamic_cast<ControlButton*>(bar->Controls(i));
      if (b == nullptr) continue;
      TColor expected = RgbHex(0x0000FF);
      if (b->Name() == "PTak" || b->Name() == "PDobrze") expected = RgbHex(0x008000);
      if (b->Name() == "PNie" || b->Name() == "PZle") expected = RgbHex(0xFF0000);
      if (b->Name() == "PInny") expected = given;
      EXPECT_EQ(expected, b->Font()->Color()) << layout << " " << b->Name();
      // The caption is painted in the canvas font, so the colour must arrive there as well as in
      // the button's own font.
      EXPECT_EQ(expected, b->Canvas()->Font()->Color()) << layout << " " << b->Name();
    }
  }
}

TEST_F(ControlPanelTest, FaceColourBorderAndClickHandlers) {
  MakeBar(1024, 96);
  bar->BuildLayout(0, true, true, 40, true, true);
  EXPECT_EQ(RgbHex(0x00FF00), B(Slot::Tak)->Color());
  bar->SetButtonsColor(clWhite);
  bar->SetBorderWidth(3);
  for (Slot slot : {Slot::Tak, Slot::Nie, Slot::Gotowe}) {
    EXPECT_EQ(clWhite, B(slot)->Color());
    EXPECT_EQ(3, B(slot)->BorderWidth());
  }
  std::vector<int> clicks;
  // The ids belong to controls, not slots: 3 is the loudspeaker, 5 Tak, 6 Nie and 7 Gotowe. The
  // loop's id is captured by value because the handlers run after the loop has ended.
  for (int id : {3, 5, 6, 7})
    bar->SetClickHandler(id, [&clicks, id](TObject*) { clicks.push_back(id); });
  bar->SetClickHandler(9, [&](TObject*) { clicks.push_back(9); });
  B(Slot::Nie)->Click();
  bar->Speaker()->Click();
  B(Slot::Gotowe)->Click();
  // The order follows the three clicks. There is no 5 because Tak was not clicked, and no 9
  // because that id matches no control.
  EXPECT_EQ((std::vector<int>{6, 3, 7}), clicks);
  EXPECT_FALSE(bar->Speaker()->Picture()->Bitmap()->Empty()) << "the loudspeaker picture";
}

TEST_F(ControlPanelTest, CentredButtonsLightUpWhileHeld) {
  MakeBar(1024, 96);
  window->Show();
  bar->BuildLayout(10, false, true, 40, true, true);
  bar->SetButtonsColor(clWhite);
  int clicks = 0;
  bar->SetClickHandler(5, [&](TObject*) { ++clicks; });
  // The scripted mouse works in screen coordinates, so a point 10 pixels inside the button is
  // converted first. The window has to be shown before this for the press to reach it.
  const TPoint at = B(Slot::Tak)->ClientToScreen({10, 10});
  kit.Backend().Press(at.x, at.y);
  kit.RunFor(10);
  // Yellow is checked while the button is still held. The release has to bring back white and
  // count as exactly one click.
  EXPECT_EQ(RgbHex(0xFFFF00), B(Slot::Tak)->Color());
  kit.Backend().Release(at.x, at.y);
  kit.RunFor(10);
  EXPECT_EQ(RgbHex(0xFFFFFF), B(Slot::Tak)->Color());
  EXPECT_EQ(1, clicks);
}

TEST_F(ControlPanelTest, HiddenMarksSurviveTheFeedbackWord) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  bar->SetButtonVisible(false, "PTak");
  bar->HideClock();
  EXPECT_FALSE(B(Slot::Tak)->Visible());
  EXPECT_EQ(1, B(Slot::Tak)->Tag());
  EXPECT_EQ(1, bar->Clock()->Tag());

  bar->ShowFeedback(0);
  for (int i = 0; i < bar->ControlCount(); ++i) {
    TControl* child = bar->Controls(i);
    EXPECT_EQ(child == bar->FeedbackWord(), child->Visible()) << child->Name();
  }
  EXPECT_EQ(1, B(Slot::Tak)->Tag()) << "feedback leaves the marks alone";

  bar->RestoreControls(ControlPanel::Restore::NotHidden);
  EXPECT_EQ(nullptr, bar->FeedbackWord());
  EXPECT_FALSE(B(Slot::Tak)->Visible());
  EXPECT_FALSE(bar->Clock()->Visible());
  EXPECT_TRUE(B(Slot::Nie)->Visible());
  EXPECT_TRUE(B(Slot::Gotowe)->Visible());
  EXPECT_TRUE(bar->InfoBox()->Visible());

  bar->RestoreControls(ControlPanel::Restore::All);
  EXPECT_TRUE(B(Slot::Tak)->Visible());
  EXPECT_TRUE(bar->Clock()->Visible());
  EXPECT_EQ(0, B(Slot::Tak)->Tag());
  EXPECT_EQ(0, bar->Clock()->Tag());

  bar->SetButtonVisible(false, "PNie");
  bar->SetButtonVisible(true, "PNie");
  bar->ShowClock();
  bar->ShowFeedback(1);
  bar->RestoreControls(ControlPanel::Restore::NotHidden);
  EXPECT_TRUE(B(Slot::Nie)->Visible());
  EXPECT_TRUE(bar->Clock()->Visible());
  bar->SetButtonVisible(false, "ptak");  // names are exact
  EXPECT_TRUE(B(Slot::Tak)->Visible());
}

TEST_F(ControlPanelTest, FeedbackWordsAtTheSizeOfTheLongestOne) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  const struct {
    int kind;
    const char* text;
    TColor color;
    bool visible;
  } cases[] = {
      {0, "DOBRZE", RgbHex(0x008000), true},      {1, "ŹLE", RgbHex(0xFF0000), true},
      {2, "MINĄŁ CZAS", clBlack, true},           {3, "PROSZĘ POPRAWIĆ", clBlack, true},
      {4, "PRAWIDŁOWE WYKONANIE", clBlack, true}, {5, " ", -1, false},
      {9, "PROSZĘ POPRAWIĆ", clWindowText, true},
  };
  int size = -1;
  for (const auto& c : cases) {
    bar->ShowFeedback(c.kind);
    // The second call checks that a word replaces the one before it. The count below sees just one
    // label because the readout labels are children of the info box, not of the bar.
    bar->ShowFeedback(c.kind);
    int labels = 0;
    for (int i = 0; i < bar->ControlCount(); ++i)
      labels += dynamic_cast<TLabel*>(bar->Controls(i)) != nullptr;
    EXPECT_EQ(1, labels) << c.kind;
    TLabel* word = bar->FeedbackWord();
    ASSERT_NE(nullptr, word);
    EXPECT_EQ(Utf8ToCp1250(c.text), word->Caption()) << c.kind;
    EXPECT_EQ(c.visible, word->Visible()) << c.kind;
    // The value -1 in the table means the colour is not checked, as the blank word of kind 5 is
    // invisible. Kind 9 stands for unknown kinds, which get the text of kind 3 in the window text
    // colour.
    if (c.color != -1) {
      EXPECT_EQ(c.color, word->Font()->Color()) << c.kind;
    }
    EXPECT_EQ("Arial", word->Font()->Name());
    EXPECT_TRUE(word->Font()->Style().Contains(fsBold));
    // The first kind sets the size and the others must match it, so the size does not depend on
    // which word is shown.
    if (size < 0) size = word->Font()->Size();
    EXPECT_EQ(size, word->Font()->Size()) << c.kind;
    EXPECT_EQ((96 - word->Height()) / 2, word->Top()) << c.kind;
    EXPECT_EQ((1024 - word->Width()) / 2, word->Left()) << c.kind;
  }
  // The size is the largest one at which "PROSZĘ POPRAWIĆ" stays under 58 % of the bar.
  TCanvas canvas;
  canvas.Font()->SetName("Arial");
  canvas.Font()->SetStyle({fsBold});
  // For this bar the limits are 593 (from 593.92) and 55 (from 55.68). The 0.06 is a float widened
  // to double, so the limit is computed from the float's rounded value.
  const int wLim = static_cast<int>(1024 - 7 * static_cast<double>(0.06f) * 1024);
  const int hLim = static_cast<int>(96 - 7 * static_cast<double>(0.06f) * 96);
  auto fits = [&](int points) {
    canvas.Font()->SetSize(points);
    return canvas.TextWidth("PROSZĘ POPRAWIĆ"_w) < wLim && canvas.TextHeight("W") < hLim;
  };
  EXPECT_TRUE(fits(size));
  // Together with the line above this pins the size from both sides: it fits, and one point more
  // would reach the width or the height limit.
  EXPECT_FALSE(fits(size + 1));
  EXPECT_GT(size, 20);
}

TEST_F(ControlPanelTest, BarTooSmallForAnyTextKeepsTheSmallestFonts) {
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{20, 8}}) {
    MakeBar(width, height);
    for (int layout = 0; layout < 15; ++layout) {
      bar->BuildLayout(layout, true, true, 40, true, true);
      for (int i = 0; i < bar->ControlCount(); ++i)
        if (auto* b = dynamic_cast<ControlButton*>(bar->Controls(i))) {
          // With such bounds even the first growth step is not possible: a width of 20 gives 20 /
          // 8 = 2 pixels for a caption. The font must then stay at 1, and building must still
          // finish for a bar of size zero.
          EXPECT_EQ(1, b->Canvas()->Font()->Size()) << width << " layout " << layout;
        }
    }
    bar->ShowFeedback(3);
    EXPECT_EQ(1, bar->FeedbackWord()->Font()->Size()) << width;
  }
}

TEST_F(ControlPanelTest, BlankFeedbackLeavesOnlyTheBackground) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  bar->ShowFeedback(5);
  const platform::Frame frame = panels_test::PaintAlone(*bar);
  const uint32_t background = ColorToPixel(RgbHex(0x85AAD3));
  int other = 0;
  // The loops leave out two pixels on each side, where the flat band and the bevel are drawn. A
  // single differing pixel would mean that a control is still visible under the blank word.
  for (int y = 2; y < 94; ++y)
    for (int x = 2; x < 1022; ++x) other += frame.At(x, y) != background;
  EXPECT_EQ(0, other);
  // The outer band is flat in the bar's colour, the raised bevel lies inside it.
  EXPECT_EQ(background, frame.At(0, 0));
  EXPECT_NE(background, frame.At(1, 1));
}

TEST_F(ControlPanelTest, ClearLayoutForgetsEverything) {
  MakeBar(1024, 96);
  bar->BuildLayout(13, true, true, 40, true, true);
  bar->ShowFeedback(0);
  bar->ClearLayout();
  EXPECT_EQ(0, bar->ControlCount());
  EXPECT_EQ(nullptr, bar->Clock());
  EXPECT_EQ(nullptr, bar->Speaker());
  EXPECT_EQ(nullptr, bar->FeedbackWord());
  EXPECT_EQ(nullptr, bar->InfoBox());
  EXPECT_EQ(nullptr, bar->ReadoutValue(7));
  for (int s = 0; s < ControlPanel::kSlots; ++s)
    EXPECT_EQ(nullptr, bar->Button(static_cast<Slot>(s)));
  // Every operation on an empty bar does nothing.
  bar->SetClock(0.5f);
  bar->HideClock();
  bar->SetInfoText(1, "x");
  bar->SetClickHandler(5, [](TObject*) {});
  bar->RestoreControls(ControlPanel::Restore::All);
  EXPECT_EQ(0, bar->ControlCount());
}

TEST_F(ControlPanelTest, CursorReachesTheBarAndItsChildren) {
  MakeBar(1024, 96);
  bar->BuildLayout(10, false, true, 40, true, true);
  bar->SetCursorAll(crNone);
  EXPECT_EQ(crNone, bar->Cursor());
  for (int i = 0; i < bar->ControlCount(); ++i) EXPECT_EQ(crNone, bar->Controls(i)->Cursor());
}

TEST_F(ControlPanelTest, AskTempoReturnsTheChoiceTheDialogClosesWith) {
  const struct {
    int current;
    std::vector<std::string> answers;
    int expected;
  } cases[] = {
      {2, {"OK"}, 2},
      {0, {"OK"}, 0},
      {7, {"OK"}, 0},
      {1, {"szybkie", "OK"}, 3},
  };
  for (const auto& c : cases) {
    // The answers are queued before AskTempo because it does not return until the dialog is
    // closed. One dialog can use several: "szybkie" selects choice 3 and OK then confirms it.
    for (const std::string& answer : c.answers) kit.Backend().AnswerDialog(answer);
    // OK alone returns the current tempo, so 2 gives 2. A current value of 7 matches no choice and
    // the dialog returns 0.
    EXPECT_EQ(c.expected, AskTempo(Application, c.current)) << c.current;
  }
  // This test makes no window of its own, so any form still counted would be a dialog left behind.
  EXPECT_EQ(0, Screen->FormCount()) << "the dialog is freed";
}

}  // namespace
