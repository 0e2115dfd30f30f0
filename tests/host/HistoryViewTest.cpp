// The host window's history of a patient: the table newest first, the chart on pixels (bands,
// bars, the level line), the selection and the record it shows, and the layout at the two
// screen sizes the workstation is used at (with a screenshot of each to look at).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HostForm.h"
#include "TaskSet.h"
#include "base/Cp1250.h"
#include "settings/Controlvalues.h"
#include "settings/Panelcont.h"
#include "support/MemoryResultsStore.h"
#include "support/TestKit.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/Panel.h"
#include "ui/ScrollBar.h"
#include "views/HistoryView.h"
#include "views/PatientListView.h"
#include "views/RecordView.h"

namespace {

struct Visit {
  float score;
  int levelStart;
  int levelStop;
};

// Patient 7's six trainings, oldest first, one a day from 1 December 2026 at 10:00, and one of
// patient 8 in between. On a material of 10 levels the first four stay on the four-options
// levels and the last two run on the four-pairs levels (11 up).
constexpr int kMaterialLevels = 10;
const std::vector<Visit> kVisits = {
    {95.0f, 1, 2}, {85.0f, 2, 3}, {65.0f, 3, 3}, {40.0f, 3, 2}, {-20.0f, 12, 11}, {80.0f, 11, 14},
};

StoredTraining Training(int32_t patient, int day, const Visit& v, const std::string& props) {
  StoredTraining t;
  t.patient = patient;
  t.visit = day + 1;
  t.startStamp = EncodeDate(2026, 12, static_cast<unsigned short>(1 + day)) + 10.0 / 24.0;
  t.workTime = EncodeTime(0, 12, 30, 0);
  t.levelStart = v.levelStart;
  t.levelStop = v.levelStop;
  t.total = 20;
  t.correct = static_cast<int32_t>(20 * (v.score + 100.0f) / 200.0f);
  t.incorrect = t.total - t.correct;
  t.timeExceeded = 1;
  t.score = v.score;
  t.reactionAvg = 3.5f;
  t.percent = 99.0;
  t.propsText = props;
  t.moduleName = "yvk_Quendilorovex";
  t.materialLevels = kMaterialLevels;
  t.category = TrainingCategory(props, t.levelStart, t.levelStop, t.total, kMaterialLevels);
  t.setKind = "main";
  t.setFile = "yvk_Quendilorovex.dat";
  return t;
}

class HistoryViewTest : public ::testing::Test {
 protected:
  explicit HistoryViewTest(int width = 1024, int height = 768) : kit(width, height) {
    settingsOwner = new TComponent(Application);
    settingsForm = new TQuendilorovexPanelForm(settingsOwner);
    settingsForm->EPoziom->SetText("4");
    const std::string props = Cp1250ToUtf8(CaptureSettingsText(settingsForm->Panel_Quendilorovex));
    for (size_t i = 0; i < kVisits.size(); ++i) {
      StoredTraining t = Training(7, static_cast<int>(i), kVisits[i], props);
      store.Store(t, error);
      if (i == 2) {
        StoredTraining other = Training(8, 2, {50.0f, 1, 1}, props);
        store.Store(other, error);
      }
    }
    form = Application->CreateForm<THostForm>();
    form->EmbedSettingsPanel(settingsForm->Panel_Quendilorovex);
    form->SetExerciseTitle("Analogie, czytanie"_w);
    form->PatientEdit()->SetText("7");
    form->SetResultsStore(&store);
    form->Show();
    kit.RunFor(10);
  }
  ~HistoryViewTest() override {
    // The settings panel lives on the host's window and goes with its form, as the module's
    // finalisation does it.
    delete settingsForm;
  }

  THistoryView* History() const { return form->HistoryView(); }
  TListGrid* Table() const { return form->HistoryView()->Table(); }
  std::vector<std::string> RecordLines() const {
    std::vector<std::string> lines;
    const TListGrid* grid = form->RecordView()->Lines();
    lines.reserve(static_cast<size_t>(grid->RowCount()));
    for (int i = 0; i < grid->RowCount(); ++i) lines.push_back(Cp1250ToUtf8(grid->Row(i)[0]));
    return lines;
  }
  void ClickRow(int row) {
    const TRect r = Table()->RowRect(row);
    const TPoint p = Table()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    kit.Backend().Click(p.x, p.y);
    kit.RunFor(20);
  }
  // Every visible child of the form lies inside its client area.
  void ExpectEverythingFits() {
    const TRect client = form->ClientRect();
    for (int i = 0; i < form->ControlCount(); ++i) {
      const TControl* c = form->Controls(i);
      if (!c->Visible()) continue;
      EXPECT_GE(c->Left(), 0) << c->Name();
      EXPECT_GE(c->Top(), 0) << c->Name();
      EXPECT_LE(c->Left() + c->Width(), client.Width()) << c->Name();
      EXPECT_LE(c->Top() + c->Height(), client.Height()) << c->Name();
    }
    // Neither the history nor the record view covers the settings.
    const TRect settings = form->SettingsArea()->BoundsRect();
    for (const TControl* c : {static_cast<const TControl*>(form->HistoryView()),
                              static_cast<const TControl*>(form->RecordView())}) {
      const TRect r = c->BoundsRect();
      const bool apart = r.Left >= settings.Right || r.Top >= settings.Bottom;
      EXPECT_TRUE(apart) << c->Name();
    }
  }

  testkit::ScriptedToolkit kit;
  MemoryResultsStore store;
  std::string error;
  TComponent* settingsOwner = nullptr;
  TQuendilorovexPanelForm* settingsForm = nullptr;
  THostForm* form = nullptr;
};

TEST_F(HistoryViewTest, TableNewestFirstAndTheNewestRecordShown) {
  ASSERT_EQ(Table()->RowCount(), 6);
  auto row = [this](int i) {
    std::vector<std::string> cells;
    for (const auto& cell : Table()->Row(i)) cells.push_back(Cp1250ToUtf8(cell));
    return cells;
  };
  // The share of right answers beside the score, never the record's minimum-tasks flag.
  EXPECT_EQ(row(0),
            (std::vector<std::string>{"2026-12-06 10:00", "6", "cztery pary", "główny", "11 -> 14",
                                      "18 / 2 / 1", "90 %", "80,0", "0:12:30", "3,5 s"}));
  EXPECT_EQ(row(5)[0], "2026-12-01 10:00");
  EXPECT_EQ(row(5)[2], "cztery opcje");
  EXPECT_EQ(row(1)[6], "40 %");
  EXPECT_EQ(row(1)[7], "-20,0");
  EXPECT_EQ(Cp1250ToUtf8(History()->TitleLabel()->Caption()), "Historia treningów pacjenta 7 (6)");

  // The newest training is selected and its record shown, settings in readable Polish.
  EXPECT_EQ(Table()->ItemIndex(), 0);
  const auto lines = RecordLines();
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "Początek treningu: 2026-12-06 10:00:00");
  EXPECT_EQ(Cp1250ToUtf8(form->RecordView()->TitleLabel()->Caption()),
            "Trening z 2026-12-06 10:00");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Poziom trudności: 4"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    Czas treningu: 30 min"), lines.end());
  // The settings' names are the panel's captions, not its control names.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("Moduł:", 0) == 0) continue;
    EXPECT_EQ(lines[i].find("Quendilorovex"), std::string::npos) << lines[i];
  }
}

TEST_F(HistoryViewTest, ChartBandsBarsAndOneLevelLinePerCategoryOnPixels) {
  const TChart* chart = History()->Chart();
  ASSERT_EQ(History()->ChartedCount(), 6);
  const TRect plot = chart->PlotRect();
  // The bars are the share of right answers, 0 to 100; the level axis reaches past 4.
  EXPECT_EQ(chart->LeftAxis().min, 0.0);
  EXPECT_EQ(chart->LeftAxis().max, 100.0);
  EXPECT_EQ(chart->RightAxis().max, 5.0);
  // The four-options line and the four-pairs line; the pairs levels on their own scale.
  ASSERT_EQ(chart->Lines().size(), 2u);
  const struct {
    int percent;
    int line;
    int level;
  } expected[] = {{95, 0, 2}, {90, 0, 3}, {80, 0, 3}, {70, 0, 2}, {40, 1, 1}, {90, 1, 4}};
  const TPoint origin = chart->ClientToScreen({0, 0});
  for (size_t i = 0; i < kVisits.size(); ++i) {
    const int index = static_cast<int>(i);
    const TRect bar = chart->BarRect(index);
    // Oldest on the left, in date order; the bar's height follows the percentage.
    if (i > 0) {
      EXPECT_GT(bar.Left, chart->BarRect(index - 1).Right) << i;
    }
    const int bottom = plot.Bottom - 1;
    EXPECT_NEAR(bar.Top, bottom - expected[i].percent * (plot.Height() - 1) / 100.0, 2) << i;
    const TColor band = expected[i].percent >= 80   ? RgbHex(0x3AA845)
                        : expected[i].percent >= 50 ? RgbHex(0xF0C419)
                                                    : RgbHex(0xD93A2B);
    // The bar's left column is its band's colour but where a level line crosses it.
    int banded = 0;
    for (int y = bar.Top; y < bar.Bottom; ++y) {
      banded += kit.PixelAt(origin.x + bar.Left + 1, origin.y + y) == ColorToPixel(band) ? 1 : 0;
    }
    EXPECT_GE(banded, bar.Height() - 6) << i;
    // The level reached, on the second axis, on its category's line; the other line has no
    // point at this training.
    const int line = expected[i].line;
    EXPECT_TRUE(std::isnan(chart->Lines()[static_cast<size_t>(1 - line)].values[i])) << i;
    const TPoint p = chart->LinePoint(line, index);
    const int levelY = plot.Bottom - 1 - expected[i].level * (plot.Height() - 1) / 5;
    EXPECT_NEAR(p.y, levelY, 1) << i;
    const TColor colour = line == 0 ? kLevelLineColour : kPairsLineColour;
    EXPECT_EQ(kit.PixelAt(origin.x + p.x, origin.y + p.y), ColorToPixel(colour)) << i;
  }
  // The level lines do not join across the change of category: between the last four-options
  // point and the first four-pairs point, half-way, no line colour.
  const TPoint from = chart->LinePoint(0, 3);
  const TPoint to = chart->LinePoint(1, 4);
  const int midX = (from.x + to.x) / 2;
  for (int y = plot.Top; y < plot.Bottom; ++y) {
    const uint32_t pixel = kit.PixelAt(origin.x + midX, origin.y + y);
    EXPECT_NE(pixel, ColorToPixel(kLevelLineColour)) << y;
    EXPECT_NE(pixel, ColorToPixel(kPairsLineColour)) << y;
  }
  // Above a yellow bar the chart is clear.
  const TRect fair = chart->BarRect(3);
  EXPECT_EQ(kit.PixelAt(origin.x + fair.Left + 1, origin.y + fair.Top - 4), ColorToPixel(clWindow));
}

TEST_F(HistoryViewTest, SelectionShowsThatTrainingAndPatientsSwitch) {
  // Rows as high as a finger needs: the fourth comes into view as the table scrolls.
  Table()->SetTopRow(1);
  ClickRow(3);
  EXPECT_EQ(Table()->ItemIndex(), 3);
  EXPECT_EQ(RecordLines()[0], "Początek treningu: 2026-12-03 10:00:00");
  EXPECT_EQ(History()->Selected()->score, 65.0f);
  kit.Backend().Key(vk::Down);
  kit.RunFor(20);
  EXPECT_EQ(RecordLines()[0], "Początek treningu: 2026-12-02 10:00:00");

  // Another patient's number shows that patient's history alone, the newest selected.
  form->PatientEdit()->SetText("8");
  ASSERT_EQ(Table()->RowCount(), 1);
  EXPECT_EQ(History()->Selected()->patient, 8);
  EXPECT_EQ(RecordLines()[1], "Pacjent: 8");
  form->PatientEdit()->SetText("9");
  EXPECT_EQ(Table()->RowCount(), 0);
  EXPECT_EQ(RecordLines(), std::vector<std::string>{"Wybierz trening w tabeli historii."});
  EXPECT_EQ(Cp1250ToUtf8(History()->TitleLabel()->Caption()),
            "Historia treningów pacjenta 9: brak treningów");

  // Something that is no number: nothing of the patient before stays, neither the history,
  // its title, nor the line about where the settings came from.
  form->SetSettingsNotice("Ustawienia z treningu 2026-12-06 10:00"_w);
  form->PatientEdit()->SetText("7");
  ASSERT_EQ(Table()->RowCount(), 6);
  form->PatientEdit()->SetText("7a");
  EXPECT_EQ(Table()->RowCount(), 0);
  EXPECT_EQ(Cp1250ToUtf8(History()->TitleLabel()->Caption()),
            "Historia treningów: „7a” nie jest numerem pacjenta");
  EXPECT_EQ(form->SettingsNotice()->Caption(), "");
  EXPECT_EQ(RecordLines(), std::vector<std::string>{"Wybierz trening w tabeli historii."});
  EXPECT_FALSE(form->EnteredPatient().has_value());
  form->PatientEdit()->SetText("9");

  // A training stored meanwhile shows up, selected, once the session asks for the history.
  StoredTraining t = Training(9, 20, {100.0f, 4, 5}, "");
  store.Store(t, error);
  form->ShowPatientHistory(9);
  ASSERT_EQ(Table()->RowCount(), 1);
  EXPECT_EQ(Table()->ItemIndex(), 0);
  EXPECT_NE(std::find(RecordLines().begin(), RecordLines().end(), "Ustawienia: brak"),
            RecordLines().end());

  // A store that cannot be read says so and shows nothing.
  store.FailWith("baza zajęta");
  form->ShowPatientHistory(7);
  EXPECT_EQ(Table()->RowCount(), 0);
  EXPECT_EQ(Cp1250ToUtf8(History()->TitleLabel()->Caption()),
            "Historia treningów pacjenta 7: nie można odczytać (baza zajęta)");
}

TEST_F(HistoryViewTest, LongHistoryIsReadAPageAtATimeAndChartsTheNewestThatFit) {
  for (int i = 0; i < 400; ++i) {
    StoredTraining t =
        Training(7, 6 + i % 20, kVisits[static_cast<size_t>(i) % kVisits.size()], "");
    store.Store(t, error);
  }
  form->ShowPatientHistory(7);
  // Entering the patient reads one page of the table and the chart's points, not the history.
  EXPECT_EQ(History()->TotalCount(), 406);
  EXPECT_EQ(Table()->RowCount(), THistoryView::kPageSize);
  EXPECT_NE(Cp1250ToUtf8(History()->TitleLabel()->Caption()).find("(406)"), std::string::npos);
  EXPECT_TRUE(Table()->ScrollBar()->Visible());
  EXPECT_GT(History()->ChartedCount(), 50);
  EXPECT_LT(History()->ChartedCount(), 406);
  EXPECT_NE(Cp1250ToUtf8(History()->Chart()->BottomTitle()).find("ostatnie"), std::string::npos);
  EXPECT_NE(Cp1250ToUtf8(History()->Chart()->BottomTitle()).find(" z 406)"), std::string::npos);
  // The wheel scrolls the table and the record view under the pointer, the selection stays.
  const TPoint table = Table()->ClientToScreen({Table()->Width() / 2, Table()->Height() / 2});
  kit.Backend().Wheel(table.x, table.y, -2);
  const TListGrid* lines = form->RecordView()->Lines();
  const TPoint record = lines->ClientToScreen({lines->Width() / 2, lines->Height() / 2});
  kit.Backend().Wheel(record.x, record.y, -1);
  kit.RunFor(20);
  EXPECT_EQ(Table()->TopRow(), 6);
  EXPECT_EQ(Table()->ItemIndex(), 0);
  EXPECT_EQ(lines->TopRow(), std::min(3, lines->RowCount() - lines->VisibleRows()));
  EXPECT_GT(lines->TopRow(), 0);
  // Going to the end of the table reads on, a page at a time, to the oldest training.
  Table()->SetFocus();
  for (int i = 0; i < 10 && Table()->RowCount() < 406; ++i) {
    kit.Backend().Key(vk::End);
    kit.RunFor(20);
  }
  EXPECT_EQ(Table()->RowCount(), 406);
  kit.Backend().Key(vk::End);
  kit.RunFor(20);
  ASSERT_NE(History()->Selected(), nullptr);
  EXPECT_EQ(History()->Selected()->visit, 1);  // the first training of all
  ExpectEverythingFits();
}

// A store behind the clinic's server that answers the recent patients only when told to.
class LateStore : public MemoryResultsStore {
 public:
  void RecentPatientsLater(const PatientsDone& done) override { waiting_.push_back(done); }
  // Answers every read asked for so far, from what the store holds now.
  void Answer() {
    const std::vector<PatientsDone> waiting = std::move(waiting_);
    waiting_.clear();
    for (const PatientsDone& done : waiting) ResultsStore::RecentPatientsLater(done);
  }

 private:
  std::vector<PatientsDone> waiting_;
};

// The recent patients from a store that answers later: the list fills in when the answer
// comes, and the visit number the window filled in for a patient entered before it follows
// the answer; one the therapist typed stays.
TEST(HostFormPatients, ALateListBringsTheVisitNumberTheWindowFilledInUpToDate) {
  testkit::ScriptedToolkit kit(1024, 768);
  LateStore store;
  std::string error;
  for (int visit = 1; visit <= 4; ++visit) {
    StoredTraining t = Training(7, visit, kVisits[0], "");
    t.visit = visit;
    store.Store(t, error);
  }
  THostForm* form = Application->CreateForm<THostForm>();
  form->SetResultsStore(&store);
  form->Show();
  kit.RunFor(10);
  EXPECT_TRUE(form->PatientList()->Shown().empty());
  auto enter = [&](const char* patient) {
    form->PatientEdit()->SetFocus();
    form->PatientEdit()->SetText(patient);
    form->VisitEdit()->SetFocus();
    kit.RunFor(10);
  };
  enter("7");
  ASSERT_EQ(form->EnteredPatient(), 7);
  EXPECT_EQ(form->VisitEdit()->Text(), "1");  // nothing known of patient 7 yet
  EXPECT_FALSE(form->EraseButton()->Enabled());
  store.Answer();
  kit.RunFor(10);
  ASSERT_EQ(form->PatientList()->Shown().size(), 1u);
  EXPECT_EQ(form->VisitEdit()->Text(), "5");
  EXPECT_TRUE(form->EraseButton()->Enabled());

  // A visit typed by the therapist is theirs: a later answer leaves it.
  form->VisitEdit()->SetText("9");
  form->RefreshPatients();
  store.Answer();
  kit.RunFor(10);
  EXPECT_EQ(form->VisitEdit()->Text(), "9");
}

TEST_F(HistoryViewTest, FitsAt1024x768) {
  ExpectEverythingFits();
  // The rows a finger chooses are 44 pixels high; the record's lines are read, not chosen.
  EXPECT_GE(Table()->VisibleRows(), 3);
  EXPECT_GE(form->RecordView()->Lines()->VisibleRows(), 6);
  kit.Backend().Screenshot(std::string(TEST_OUT_DIR) + "/host-history-1024x768.png");
  kit.RunFor(10);
  EXPECT_TRUE(kit.Backend().FailedScreenshots().empty());
}

class WideHistoryViewTest : public HistoryViewTest {
 protected:
  WideHistoryViewTest() : HistoryViewTest(1920, 1080) {}
};

TEST_F(WideHistoryViewTest, FitsAt1920x1080) {
  ExpectEverythingFits();
  EXPECT_GE(Table()->VisibleRows(), 15);
  kit.Backend().Screenshot(std::string(TEST_OUT_DIR) + "/host-history-1920x1080.png");
  kit.RunFor(10);
  EXPECT_TRUE(kit.Backend().FailedScreenshots().empty());
}

}  // namespace
