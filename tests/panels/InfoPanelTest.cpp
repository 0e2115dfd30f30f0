// The pause summary: where it sits on the display, what it is built of, and how a training
// record is written into it with the regional formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "panels/Infopanel.h"
#include "platform/Regional.h"
#include "record/TrnResults.h"
#include "support/TestKit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/Label.h"

namespace {

// A maximised borderless window on a scripted display, with the summary panel on it as the
// training window makes it: owned and parented by the window, hidden.
struct SummaryScreen {
  testkit::ScriptedToolkit kit;
  TForm* form = nullptr;
  InfoPanel* panel = nullptr;

  // The kit is a member initialiser, so the scripted display is in place before the body creates
  // the form.
  SummaryScreen(int width, int height) : kit(width, height) {
    form = Application->CreateForm<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsNone);
    form->SetBounds(0, 0, width, height);
    panel = new InfoPanel(form);
    panel->SetParent(form);
    // Hiding comes before the form is shown, so the window first appears without the panel and a
    // test sees it only after ShowSummary.
    panel->Hide();
    form->Show();
  }
};

// The labels of a container whose caption is `text`.
std::vector<TLabel*> LabelsCaptioned(TWinControl* parent, const std::string& text) {
  // Only direct children are walked, so a label inside a group box is found only when that group
  // box is passed as the parent. Matches keep child order, and labels with equal captions are all
  // returned.
  std::vector<TLabel*> found;
  for (int i = 0; i < parent->ControlCount(); ++i)
    if (auto* label = dynamic_cast<TLabel*>(parent->Controls(i)); label && label->Caption() == text)
      found.push_back(label);
  return found;
}

// Reset runs first so that the counts assigned after it are the ones that stay. The other fields
// keep what Reset gives them until a test sets them.
TRN_RESULTS Record(int correct, int incorrect, int timeExceeded) {
  TRN_RESULTS r;
  r.Reset(testkit::kDefaultStart);
  r.correct = correct;
  r.incorrect = incorrect;
  r.timeExceeded = timeExceeded;
  return r;
}

// The left edge is half the spare width, cut to a whole pixel: (1024 - 457) / 2 = 283.5 gives 283.
// The top for a height of 768 is 538 - 99.84 = 438.16, which gives 438. The panel must also still
// be hidden here, because nothing has called ShowSummary.
TEST(InfoPanelTest, SitsCentredAndRaisedAboveTheBottomOfTheDisplay) {
  struct Case {
    int screenWidth, screenHeight, left, top;
  };
  // top = trunc((H - 230) - 0.13 H)
  for (const Case& c : {Case{1024, 768, 283, 438}, Case{800, 600, 171, 292},
                        Case{1920, 1080, 731, 709}, Case{1280, 800, 411, 466}}) {
    SummaryScreen screen(c.screenWidth, c.screenHeight);
    EXPECT_EQ(c.left, screen.panel->Left()) << c.screenWidth;
    EXPECT_EQ(c.top, screen.panel->Top()) << c.screenHeight;
    EXPECT_EQ(457, screen.panel->Width());
    EXPECT_EQ(230, screen.panel->Height());
    EXPECT_FALSE(screen.panel->Visible());
  }
}

TEST(InfoPanelTest, LabelsUseTheSmallDialogFontAndValuesAreBold) {
  SummaryScreen screen(1024, 768);
  InfoPanel& p = *screen.panel;
  // The last two numbers are the right and bottom edges, so this box is 185 by 57 and the next one
  // 205 by 105.
  EXPECT_EQ((TRect{24, 88, 209, 145}), p.GBPoziom->BoundsRect());
  EXPECT_EQ((TRect{232, 88, 437, 193}), p.GBOdpowiedzi->BoundsRect());
  EXPECT_EQ("Poziom", p.GBPoziom->Caption());
  EXPECT_EQ("Odpowiedzi", p.GBOdpowiedzi->Caption());

  // The position is relative to the parent, which is either the panel itself or one of its two
  // group boxes.
  struct Value {
    TLabel* label;
    TWinControl* parent;
    int left, top;
  };
  const std::vector<Value> values = {
      {p.LData, &p, 128, 40},
      {p.LCzasTrwania, &p, 128, 64},
      {p.LCzasDoKonca, &p, 328, 64},
      {p.LPowtorzenia, &p, 260, 208},
      {p.LPoziomPoczatkowy, p.GBPoziom, 104, 16},
      {p.LPoziomAktualny, p.GBPoziom, 104, 36},
      {p.LPrawidlowe, p.GBOdpowiedzi, 88, 16},
      {p.LBledne, p.GBOdpowiedzi, 88, 32},
      {p.LPrzekroczenia, p.GBOdpowiedzi, 88, 48},
      {p.LPrawidloweProcent, p.GBOdpowiedzi, 126, 16},
      {p.LBledneProcent, p.GBOdpowiedzi, 126, 32},
      {p.LPrzekroczeniaProcent, p.GBOdpowiedzi, 126, 48},
      {p.LPoprawki, p.GBOdpowiedzi, 96, 80},
  };
  for (const Value& v : values) {
    EXPECT_EQ(v.parent, v.label->Parent()) << v.left << "," << v.top;
    EXPECT_EQ(v.left, v.label->Left());
    EXPECT_EQ(v.top, v.label->Top());
    // Until ShowSummary has run, each value label still carries this same caption, whatever it
    // will show later.
    EXPECT_EQ("Data", v.label->Caption());
    EXPECT_TRUE(v.label->Font()->Style().Contains(fsBold));
    // The panel owns the labels inside the group boxes too; the boxes are only their parents.
    EXPECT_EQ(&p, v.label->Owner());
  }

  // Captions keep the plain weight; all labels share one font that ignores the parent's.
  const std::vector<TLabel*> title = LabelsCaptioned(&p, "Trening - podsumowanie");
  ASSERT_EQ(1u, title.size());
  EXPECT_TRUE(title[0]->Font()->Style().Contains(fsBold));
  const std::vector<TLabel*> captions[] = {
      LabelsCaptioned(&p, "Czas do końca"_w),
      LabelsCaptioned(&p, "min"),
      LabelsCaptioned(p.GBOdpowiedzi, "("),
      LabelsCaptioned(p.GBOdpowiedzi, "%)"),
      LabelsCaptioned(&p, "Liczba powtórzeń prezentacji dźwiękowej"_w),
      LabelsCaptioned(p.GBPoziom, "początkowy"_w)};
  // Each number belongs to the caption group at the same index. The brackets occur three times
  // because each of the three answer rows has its own percentage.
  const size_t counts[] = {1, 2, 3, 3, 1, 1};
  for (size_t i = 0; i < std::size(captions); ++i) {
    ASSERT_EQ(counts[i], captions[i].size()) << i;
    for (TLabel* label : captions[i]) {
      EXPECT_FALSE(label->Font()->Style().Contains(fsBold)) << label->Caption();
      EXPECT_FALSE(label->ParentFont());
      EXPECT_EQ("MS Sans Serif", label->Font()->Name());
      // A negative height measures the characters without their internal leading; 11 pixels is
      // about 8 points at 96 dots per inch.
      EXPECT_EQ(-11, label->Font()->Height());
    }
  }
  // Group 2 holds the opening brackets, whose tops must match those of the three percentage
  // values. The comparison is by order, so it also relies on the labels being children of the box
  // from top to bottom.
  EXPECT_EQ((std::vector<int>{16, 32, 48}), [&] {
    std::vector<int> tops;
    for (TLabel* label : captions[2]) tops.push_back(label->Top());
    return tops;
  }());
}

// Each share is 100 * count / total in whole numbers, and the decimals are added afterwards. With
// 2 correct out of 3 that is 200 / 3 = 66, shown as 66,00 rather than 66,67.
TEST(InfoPanelTest, ShowSummaryWritesWholePercentsWithTwoDecimals) {
  struct Case {
    int correct, incorrect, timeExceeded;
    const char* percents[3];
  };
  const Case cases[] = {
      {2, 1, 0, {"66,00", "33,00", "0,00"}},   // integer division before formatting
      {0, 0, 0, {"0,00", "0,00", "0,00"}},     // no answer yet: the total is taken as one
      {1, 1, 1, {"33,00", "33,00", "33,00"}},  // the shares need not add up to a hundred
      {7, 0, 0, {"100,00", "0,00", "0,00"}},  {0, 0, 3, {"0,00", "0,00", "100,00"}},
  };
  SummaryScreen screen(1024, 768);
  InfoPanel& p = *screen.panel;
  for (const Case& c : cases) {
    // Hiding the panel again on each round makes the visibility check prove that this very call
    // showed it.
    p.Hide();
    // Time spans are fractions of a day, so thirty minutes is 30 / 1440.
    p.ShowSummary(Record(c.correct, c.incorrect, c.timeExceeded), 30.0 / (24 * 60));
    EXPECT_TRUE(p.Visible());
    EXPECT_EQ(std::to_string(c.correct), p.LPrawidlowe->Caption());
    EXPECT_EQ(std::to_string(c.incorrect), p.LBledne->Caption());
    EXPECT_EQ(std::to_string(c.timeExceeded), p.LPrzekroczenia->Caption());
    EXPECT_EQ(c.percents[0], p.LPrawidloweProcent->Caption()) << c.correct;
    EXPECT_EQ(c.percents[1], p.LBledneProcent->Caption()) << c.incorrect;
    EXPECT_EQ(c.percents[2], p.LPrzekroczeniaProcent->Caption()) << c.timeExceeded;
  }
}

TEST(InfoPanelTest, ShowSummaryWritesDateTimesLevelsAndCounts) {
  SummaryScreen screen(1024, 768);
  InfoPanel& p = *screen.panel;
  TRN_RESULTS r = Record(2, 1, 0);
  // 307 seconds of work out of a limit of 1800 leave 1493 seconds, which is the 0:24:53 expected
  // below.
  r.workTime = (5 * 60 + 7) / 86400.0;
  r.levelStart = 2;
  r.levelStop = 4;
  // The levels, retries and repeats all differ, so a value written into the wrong one of these
  // labels would fail its check.
  r.retries = 3;
  r.soundRepeats = 0;
  p.ShowSummary(r, 30.0 / (24 * 60));
  EXPECT_EQ("2024-03-04", p.LData->Caption());
  EXPECT_EQ("0:05:07", p.LCzasTrwania->Caption());
  EXPECT_EQ("0:24:53", p.LCzasDoKonca->Caption());
  EXPECT_EQ("2", p.LPoziomPoczatkowy->Caption());
  EXPECT_EQ("4", p.LPoziomAktualny->Caption());
  EXPECT_EQ("3", p.LPoprawki->Caption());
  EXPECT_EQ("0", p.LPowtorzenia->Caption());
  // Value labels fit themselves to what they show.
  TCanvas measure;
  // The width depends on the font, bold included, so the measuring canvas has to take over the
  // label's own font first.
  measure.Font()->Assign(*p.LData->Font());
  EXPECT_EQ(measure.TextWidth("2024-03-04"), p.LData->Width());

  // A record past its limit leaves no time, rather than the time of day of a negative span.
  r.workTime = 31.0 / (24 * 60);
  p.ShowSummary(r, 30.0 / (24 * 60));
  EXPECT_EQ("0:31:00", p.LCzasTrwania->Caption());
  EXPECT_EQ("0:00:00", p.LCzasDoKonca->Caption());
}

TEST(InfoPanelTest, ShowSummaryFollowsTheRegionalSettings) {
  SummaryScreen screen(1024, 768);
  // This is a copy, while Regional() hands out the shared settings that the next lines change.
  const platform::RegionalSettings saved = platform::Regional();
  platform::Regional().decimalSeparator = '.';
  // The slash marks where the date separator goes, so with a dot the result is 04.03.2024.
  platform::Regional().shortDateFormat = "dd/mm/yyyy";
  platform::Regional().dateSeparator = '.';
  platform::Regional().longTimeFormat = "hh:nn:ss";
  screen.panel->ShowSummary(Record(2, 1, 0), 1.0 / 24);
  const std::string percent = screen.panel->LPrawidloweProcent->Caption();
  const std::string date = screen.panel->LData->Caption();
  const std::string left = screen.panel->LCzasDoKonca->Caption();
  // The settings are put back once the captions have been copied out and before anything is
  // checked, so later tests meet the usual formats.
  platform::Regional() = saved;
  EXPECT_EQ("66.00", percent);
  EXPECT_EQ("04.03.2024", date);
  EXPECT_EQ("01:00:00", left);
}

TEST(InfoPanelTest, FilledPanelIsPaintedOnTheWindow) {
  SummaryScreen screen(1024, 768);
  TRN_RESULTS r = Record(2, 1, 0);
  r.workTime = (12 * 60 + 40) / 86400.0;
  r.levelStart = 1;
  r.levelStop = 3;
  r.retries = 1;
  screen.panel->ShowSummary(r, 30.0 / (24 * 60));
  screen.panel->BringToFront();
  screen.kit.RunFor(10);
  // The panel's face is drawn where it was placed, and the bold title has ink in its row.
  const TColor faceColor = ColorToRgb(clBtnFace);
  // TColor keeps red in its lowest byte and blue in its third, while a frame pixel is 0xAARRGGBB.
  // Red and blue therefore change places, green stays, and the alpha is set to opaque.
  const uint32_t face = 0xFF000000u | static_cast<uint32_t>((faceColor & 0xFF) << 16) |
                        static_cast<uint32_t>(faceColor & 0xFF00) |
                        static_cast<uint32_t>((faceColor >> 16) & 0xFF);
  // 283 and 438 are the panel's corner on a 1024 by 768 display. The point lies below the title
  // row and above the first values, which start at 40, so only the face colour is expected there.
  EXPECT_EQ(face, screen.kit.PixelAt(283 + 200, 438 + 30));
  int ink = 0;
  for (int x = 283 + 8; x < 283 + 130; ++x)
    if (screen.kit.PixelAt(x, 438 + 14) != face) ++ink;
  EXPECT_GT(ink, 10);
  const std::string png = std::string(TEST_OUT_DIR) + "/info_panel_summary.png";
  EXPECT_TRUE(platform::SavePng(screen.kit.Backend().LastFrame(), png));
}

}  // namespace
