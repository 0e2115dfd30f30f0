// Read-aloud and the clearer screen as the workstation keeps and hands them over: the host's
// choices text, the rate's steps, the window's choices handed to the module through its
// extension, the window without espeak-ng's library, the therapist's text size, and the
// window's targets at 1024 x 768.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostAnswers.h"
#include "HostForm.h"
#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "base/Cp1250.h"
#include "choices/ReadingAidsPanel.h"
#include "choices/ReadingAidsSession.h"
#include "choices/TouchLayout.h"
#include "choices/WorkstationSettings.h"
#include "platform/Speech.h"
#include "settings/Panelcont.h"
#include "support/MemoryResultsStore.h"
#include "support/TestKit.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"
#include "ui/RadioButton.h"
#include "ui/SpeedButton.h"
#include "views/HistoryView.h"
#include "views/PatientListView.h"

namespace {

TEST(HostChoices, ReadingAidsComeBackAsStoredAndOffWhenAbsentOrMalformed) {
  const struct {
    const char* text;
    ReadingAids aids;
  } cases[] = {
      {"", {}},
      {"{\"repeats\":true}", {}},
      {"{\"readAloud\":true,\"speechRate\":200,\"largeText\":true,\"highContrast\":true}",
       {true, 200, true, true}},
      {"{\"readAloud\":true,\"speechRate\":80}", {true, 80, false, false}},
      // A rate out of the module's range, or no whole number, is the preferred one; a flag that
      // is no boolean is off.
      {"{\"readAloud\":true,\"speechRate\":451}", {true, 150, false, false}},
      {"{\"speechRate\":79,\"largeText\":1}", {false, 150, false, false}},
      {"{\"speechRate\":\"fast\",\"highContrast\":\"yes\"}", {}},
      {"{\"speechRate\":120.5}", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadingAids::FromChoices(HostChoices::Parse(c.text)), c.aids) << c.text;

  // Written in, the aids sit beside Powtórki and the names a newer program added.
  HostChoices choices = HostChoices::Parse("{\"repeats\":true,\"later\":[1,2]}");
  const ReadingAids aids{true, 120, false, true};
  aids.WriteTo(choices);
  const nlohmann::json stored = nlohmann::json::parse(choices.Text());
  EXPECT_EQ(stored, nlohmann::json::parse("{\"repeats\":true,\"later\":[1,2],\"readAloud\":true,"
                                          "\"speechRate\":120,\"largeText\":false,"
                                          "\"highContrast\":true}"));
  EXPECT_EQ(ReadingAids::FromChoices(HostChoices::Parse(choices.Text())), aids);
}

TEST(ReadingAidsPanel, TheRateStepsFinerNearTheOnePatientsPreferAndStopsAtTheLimits) {
  const struct {
    int rate, direction, stepped;
  } cases[] = {
      {150, 1, 165}, {150, -1, 135}, {80, -1, 80},  {450, 1, 450},
      {137, 1, 150}, {137, -1, 135}, {400, 1, 450}, {100, -1, 80},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SteppedSpeechRate(c.rate, c.direction), c.stepped) << c.rate << " " << c.direction;
}

TEST(ReadingAidsPanel, SpeechReasonsInPolish) {
  EXPECT_EQ(Cp1250ToUtf8(SpeechReasonText("no speech library libespeak-ng.so.1 (x: cannot open)")),
            "Brak biblioteki mowy espeak-ng.");
  EXPECT_EQ(Cp1250ToUtf8(SpeechReasonText("no speech data: /x")), "Brak danych mowy espeak-ng.");
  EXPECT_EQ(Cp1250ToUtf8(SpeechReasonText("no Polish voice: pl")),
            "Brak polskiego głosu espeak-ng.");
  EXPECT_EQ(Cp1250ToUtf8(SpeechReasonText("the Polish voice says nothing")),
            "Syntezator mowy nie działa.");
}

// A module's extension of version 2 that records what the host hands it.
struct Handed {
  int calls = 0;
  uint32_t readAloud = 0xFFFF;
  int32_t rate = -1;
  uint32_t screen = 0xFFFF;
};
Handed handed;

uint32_t FakeVersion() { return 2; }
int32_t FakeAnswerCallback(TAnswerCallback) { return 0; }
int32_t FakeRepeatTasks(const TASK_ID*, uint32_t count) { return static_cast<int32_t>(count); }
int32_t FakeReadAloud(uint32_t flags, int32_t rate) {
  ++handed.calls;
  handed.readAloud = flags;
  handed.rate = rate;
  // As the module does: on, but the machine cannot speak.
  return (flags & kReadAloudOn) != 0 && !platform::SpeechAvailable() ? 1 : 0;
}
int32_t FakeSpeechStatus(char* reason, uint32_t capacity) {
  if (reason != nullptr && capacity > 0) reason[0] = 0;
  return platform::SpeechAvailable() ? 1 : 0;
}
int32_t FakeScreenOptions(uint32_t flags) {
  handed.screen = flags;
  return 0;
}

void* FakeExtension(const char* name) {
  const std::string n = name;
  if (n == module_extension::kGetExtensionVersion) return reinterpret_cast<void*>(&FakeVersion);
  if (n == module_extension::kSetAnswerCallback)
    return reinterpret_cast<void*>(&FakeAnswerCallback);
  if (n == module_extension::kSetRepeatTasks) return reinterpret_cast<void*>(&FakeRepeatTasks);
  if (n == module_extension::kSetReadAloud) return reinterpret_cast<void*>(&FakeReadAloud);
  if (n == module_extension::kGetSpeechStatus) return reinterpret_cast<void*>(&FakeSpeechStatus);
  if (n == module_extension::kSetScreenOptions) return reinterpret_cast<void*>(&FakeScreenOptions);
  return nullptr;
}

// The therapist's window at a size, with the module's settings panel in it and a store with
// trainings, so that every list has rows.
class TherapistWindow : public ::testing::Test {
 protected:
  explicit TherapistWindow(int width = 1024, int height = 768) : kit(width, height) {
    handed = {};
    settingsOwner = new TComponent(Application);
    settingsForm = new TQuendilorovexPanelForm(settingsOwner);
    // Patient 7 with more trainings than the chart shows, each with answers, so that the chart
    // says which it shows and the summary beside it has tasks and errors to show; a few others
    // for the recent patients.
    std::string error;
    for (int visit = 1; visit <= 4; ++visit) {
      StoredTraining t;
      t.patient = 8 + visit;
      t.visit = visit;
      t.startStamp = 46000.0 + visit;
      t.total = 4;
      store.Store(t, error);
    }
    for (int visit = 1; visit <= 120; ++visit) {
      StoredTraining t = AnsweredSample(7, visit);
      t.trainingKey = "training-" + std::to_string(visit);
      // The longest expression of the shipped material, which no column of the summary holds
      // on one line.
      t.answers[0].tasks[0].expression = "Kwiecień plecień, bo przeplata trochę zimy, trochę lata";
      t.startStamp = 45800.0 + visit;
      store.Store(t, error);
    }
    form = Application->CreateForm<THostForm>();
    form->EmbedSettingsPanel(settingsForm->Panel_Quendilorovex);
    form->SetExerciseTitle("Analogie, czytanie"_w);
    form->SetResultsStore(&store);
    form->PatientEdit()->SetText("7");
    form->Show();
    kit.RunFor(10);
  }
  ~TherapistWindow() override {
    delete settingsForm;
    platform::ConfigureSpeech({});
  }

  void ClickOn(const TControl* control) {
    const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
    kit.Backend().Click(p.x, p.y);
    kit.RunFor(20);
  }

  testkit::ScriptedToolkit kit;
  MemoryResultsStore store;
  TComponent* settingsOwner = nullptr;
  TQuendilorovexPanelForm* settingsForm = nullptr;
  THostForm* form = nullptr;
};

// What a finger works in the window: every button, box and choosable row of the host's own
// controls (the module's settings panel is the module's), whether each caption, each text of a
// table and each title of a chart fits, and whether any two of them stand over each other.
struct Walked {
  std::vector<std::string> lowTargets;
  std::vector<std::string> cutCaptions;
  std::vector<std::string> outside;
  std::vector<std::string> overlapping;
  int targets = 0;
  int lists = 0;
};

// A table's header and the rows in view, each text within its column.
void WalkGrid(const TListGrid& grid, const std::string& name, Walked& walked) {
  const auto cut = [&](int column, const std::string& text) {
    if (touch::TextWidth(grid, text) > grid.TextRoom(column))
      walked.cutCaptions.push_back(name + " \"" + Cp1250ToUtf8(text) + "\"");
  };
  const int columns = static_cast<int>(grid.Columns().size());
  if (grid.ShowHeader())
    for (int c = 0; c < columns; ++c) cut(c, grid.Columns()[static_cast<size_t>(c)].caption);
  const int last = std::min(grid.RowCount(), grid.TopRow() + grid.VisibleRows());
  for (int r = grid.TopRow(); r < last; ++r) {
    const std::vector<std::string>& cells = grid.Row(r);
    for (int c = 0; c < std::min(columns, static_cast<int>(cells.size())); ++c)
      cut(c, cells[static_cast<size_t>(c)]);
  }
}

// A chart's titles within it and apart from each other.
void WalkChart(const TChart& chart, const std::string& name, Walked& walked) {
  const std::vector<TChartTitle> titles = chart.Titles();
  for (size_t i = 0; i < titles.size(); ++i) {
    const TRect& r = titles[i].rect;
    if (r.Left < 0 || r.Top < 0 || r.Right > chart.Width() || r.Bottom > chart.Height())
      walked.cutCaptions.push_back(name + " \"" + Cp1250ToUtf8(titles[i].text) + "\"");
    for (size_t j = i + 1; j < titles.size(); ++j)
      if (!r.Intersect(titles[j].rect).IsEmpty())
        walked.overlapping.push_back(name + ": \"" + Cp1250ToUtf8(titles[i].text) + "\" and \"" +
                                     Cp1250ToUtf8(titles[j].text) + "\"");
  }
}

void Walk(const TControl& control, const TControl* skip, Walked& walked) {
  if (&control == skip || !control.Visible()) return;
  const std::string name = control.Name() + " (" + control.ClassName() + ")";
  const bool target = dynamic_cast<const TButton*>(&control) != nullptr ||
                      dynamic_cast<const TButtonControl*>(&control) != nullptr ||
                      dynamic_cast<const TSpeedButton*>(&control) != nullptr;
  if (target) {
    ++walked.targets;
    if (control.Height() < touch::kTargetHeight) walked.lowTargets.push_back(name);
    const bool button = dynamic_cast<const TButton*>(&control) != nullptr;
    const int needed =
        button ? touch::TextWidth(control, control.Caption()) + 8 : touch::ToggleWidth(control);
    if (needed > control.Width()) walked.cutCaptions.push_back(name);
  }
  if (const auto* grid = dynamic_cast<const TListGrid*>(&control); grid != nullptr) {
    WalkGrid(*grid, name, walked);
    if (grid->OnChange) {
      ++walked.lists;
      if (grid->RowHeight() < touch::kTargetHeight) walked.lowTargets.push_back(name + " rows");
    }
  }
  if (const auto* chart = dynamic_cast<const TChart*>(&control); chart != nullptr)
    WalkChart(*chart, name, walked);
  if (const auto* label = dynamic_cast<const TLabel*>(&control);
      label != nullptr && !label->WordWrap() && !label->Caption().empty() &&
      touch::TextWidth(*label, label->Caption()) > label->Width())
    walked.cutCaptions.push_back(name);
  if (const TWinControl* parent = control.Parent(); parent != nullptr) {
    if (control.Left() < 0 || control.Top() < 0 ||
        control.Left() + control.Width() > parent->ClientWidth() ||
        control.Top() + control.Height() > parent->ClientHeight())
      walked.outside.push_back(name);
  }
  if (!control.IsWindowed()) return;
  const auto& container = static_cast<const TWinControl&>(control);
  for (int i = 0; i < container.ControlCount(); ++i) {
    const TControl* a = container.Controls(i);
    Walk(*a, skip, walked);
    // The controls of one parent side by side, none over another.
    if (a == skip || !a->Visible()) continue;
    for (int j = i + 1; j < container.ControlCount(); ++j) {
      const TControl* b = container.Controls(j);
      if (b != skip && b->Visible() && !a->BoundsRect().Intersect(b->BoundsRect()).IsEmpty())
        walked.overlapping.push_back(a->Name() + " and " + b->Name());
    }
  }
}

TEST_F(TherapistWindow, EveryTargetIs44PixelsHighAndEveryCaptionFitsAtBothTextSizes) {
  int startCaption = 0;
  const int tableFont = form->HistoryView()->Table()->Font()->Size();
  for (const HostTextSize size : {HostTextSize::Large, HostTextSize::Normal}) {
    form->SetTextSize(size);
    kit.RunFor(10);
    const std::string which = size == HostTextSize::Large ? "large" : "normal";
    Walked walked;
    Walk(*form, form->SettingsArea(), walked);
    // The start and erase buttons, the defaults, the home plan, Powtórki, the six of read-aloud
    // and the screen, the two sizes; the recent patients and the history's table.
    EXPECT_EQ(walked.targets, 13) << which;
    EXPECT_EQ(walked.lists, 2) << which;
    EXPECT_TRUE(walked.lowTargets.empty())
        << which << ": " << ::testing::PrintToString(walked.lowTargets);
    EXPECT_TRUE(walked.cutCaptions.empty())
        << which << ": " << ::testing::PrintToString(walked.cutCaptions);
    EXPECT_TRUE(walked.outside.empty())
        << which << ": " << ::testing::PrintToString(walked.outside);
    EXPECT_TRUE(walked.overlapping.empty())
        << which << ": " << ::testing::PrintToString(walked.overlapping);
    // A row of the history really is as high as the grid says: the second row starts 44 below.
    const TListGrid* table = form->HistoryView()->Table();
    ASSERT_GE(table->VisibleRows(), 2) << which;
    EXPECT_GE(table->RowRect(1).Top - table->RowRect(0).Top, touch::kTargetHeight);
    const int caption = touch::TextWidth(*form->StartButton(), form->StartButton()->Caption());
    if (size == HostTextSize::Normal) startCaption = caption;
    // The tables' views keep their fonts, from the first change of size on.
    EXPECT_EQ(form->HistoryView()->Table()->Font()->Size(), tableFont) << which;
    EXPECT_EQ(form->PatientList()->List()->Font()->Size(), tableFont) << which;
    kit.Backend().Screenshot(std::string(TEST_OUT_DIR) + "/host-window-" + which + "-text.png");
    kit.RunFor(10);
  }
  // The larger size is larger, the settings panel keeps its own font, and back it comes.
  const int panelFont = settingsForm->Panel_Quendilorovex->Font()->Size();
  form->SetTextSize(HostTextSize::Large);
  EXPECT_GT(touch::TextWidth(*form->StartButton(), form->StartButton()->Caption()),
            startCaption * 11 / 10);
  form->SetTextSize(HostTextSize::Normal);
  EXPECT_EQ(touch::TextWidth(*form->StartButton(), form->StartButton()->Caption()), startCaption);
  EXPECT_EQ(settingsForm->Panel_Quendilorovex->Font()->Size(), panelFont);
  EXPECT_TRUE(kit.Backend().FailedScreenshots().empty());
}

// The wide layout, where the history stands beside the settings at full height.
class WideTherapistWindow : public TherapistWindow {
 protected:
  WideTherapistWindow() : TherapistWindow(1920, 1080) {}
};

TEST_F(WideTherapistWindow, NothingIsCutOrOverAnotherAtBothTextSizes) {
  for (const HostTextSize size : {HostTextSize::Large, HostTextSize::Normal}) {
    form->SetTextSize(size);
    kit.RunFor(10);
    const std::string which = size == HostTextSize::Large ? "large" : "normal";
    Walked walked;
    Walk(*form, form->SettingsArea(), walked);
    EXPECT_EQ(walked.targets, 13) << which;
    for (const auto* found :
         {&walked.lowTargets, &walked.cutCaptions, &walked.outside, &walked.overlapping})
      EXPECT_TRUE(found->empty()) << which << ": " << ::testing::PrintToString(*found);
  }
}

TEST_F(TherapistWindow, ThePatientsChoicesComeBackAndGoToTheModuleBeforeATraining) {
  HostOptions options;  // the window: no flags
  HostAnswers answers;
  std::string error;
  ASSERT_TRUE(answers.AttachWith(FakeExtension, options, error)) << error;
  ReadingAidsSession session(answers, options, form);
  session.Attach();
  TReadingAidsPanel* panel = form->ReadingAidsPanel();

  // A patient whose last training ran with large text and read-aloud at 200.
  StoredTraining last;
  last.hostChoices = "{\"repeats\":false,\"readAloud\":true,\"speechRate\":200,\"largeText\":true}";
  session.RestoreFor(&last);
  EXPECT_EQ(panel->Aids(), (ReadingAids{true, 200, true, false}));
  // The therapist turns high contrast on and the rate one step down, by the window's buttons.
  ClickOn(panel->HighContrastBox());
  ClickOn(panel->SlowerButton());
  std::string note;
  ASSERT_TRUE(session.BeforeTraining(note, error)) << error;
  EXPECT_EQ(handed.screen, kScreenLargeText | kScreenHighContrast);
  if (platform::SpeechAvailable()) {
    EXPECT_EQ(handed.readAloud, kReadAloudOn | kReadAloudKeepLoaded);
    EXPECT_EQ(handed.rate, 180);
  }
  // The training is stored with them, beside what the answers' part wrote.
  StoredTraining trained;
  trained.hostChoices = "{\"repeats\":true}";
  session.Complete(trained);
  EXPECT_EQ(ReadingAids::FromChoices(HostChoices::Parse(trained.hostChoices)),
            (ReadingAids{true, 180, true, true}));
  EXPECT_TRUE(HostChoices::Parse(trained.hostChoices).Repeats());

  // The next patient has none: everything off, and off is what the module is handed.
  session.RestoreFor(nullptr);
  EXPECT_EQ(panel->Aids(), ReadingAids());
  ASSERT_TRUE(session.BeforeTraining(note, error)) << error;
  EXPECT_EQ(handed.readAloud, 0u);
  EXPECT_EQ(handed.screen, 0u);
  EXPECT_EQ(handed.rate, 150);
}

TEST_F(TherapistWindow, WithoutTheSpeechLibraryReadAloudIsGreyedWithWhyAndTheRestWorks) {
  platform::ConfigureSpeech(
      {"/nonexistent/libespeak-ng.so.1", "", platform::SpeechReload::EachText});
  HostOptions options;
  HostAnswers answers;
  std::string error;
  ASSERT_TRUE(answers.AttachWith(FakeExtension, options, error)) << error;
  ReadingAidsSession session(answers, options, form);
  session.Attach();
  kit.RunFor(10);
  TReadingAidsPanel* panel = form->ReadingAidsPanel();
  EXPECT_FALSE(panel->ReadAloudBox()->Enabled());
  EXPECT_FALSE(panel->ListenButton()->Enabled());
  EXPECT_FALSE(panel->SlowerButton()->Enabled());
  EXPECT_FALSE(panel->FasterButton()->Enabled());
  EXPECT_TRUE(panel->ReasonLabel()->Visible());
  EXPECT_EQ(Cp1250ToUtf8(panel->ReasonLabel()->Caption()), "Brak biblioteki mowy espeak-ng.");
  EXPECT_TRUE(panel->LargeTextBox()->Enabled());
  EXPECT_TRUE(panel->HighContrastBox()->Enabled());
  // A click on the greyed box or the listen button does nothing; nothing is heard.
  ClickOn(panel->ReadAloudBox());
  ClickOn(panel->ListenButton());
  EXPECT_FALSE(panel->ReadAloudBox()->Checked());
  EXPECT_TRUE(kit.Backend().Sounds().empty());
  // The screen choices still go to the module; the layout still fits with the reason's row.
  ClickOn(panel->LargeTextBox());
  std::string note;
  ASSERT_TRUE(session.BeforeTraining(note, error)) << error;
  EXPECT_EQ(handed.screen, kScreenLargeText);
  EXPECT_EQ(handed.readAloud, 0u);
  Walked walked;
  Walk(*form, form->SettingsArea(), walked);
  EXPECT_TRUE(walked.lowTargets.empty() && walked.cutCaptions.empty() && walked.outside.empty() &&
              walked.overlapping.empty())
      << ::testing::PrintToString(walked.cutCaptions) << ::testing::PrintToString(walked.outside)
      << ::testing::PrintToString(walked.overlapping);
  kit.Backend().Screenshot(std::string(TEST_OUT_DIR) + "/host-window-no-speech.png");
  kit.RunFor(10);
  EXPECT_TRUE(kit.Backend().FailedScreenshots().empty());
}

TEST_F(TherapistWindow, ListenSpeaksTheSampleAtTheChosenRateAndAStartingTrainingStopsIt) {
  if (!platform::SpeechAvailable())
    GTEST_SKIP() << "skipped: speech unavailable (" << platform::SpeechUnavailableReason() << ")";
  HostOptions options;
  options.headless = true;
  HostAnswers answers;
  std::string error;
  ASSERT_TRUE(answers.AttachWith(FakeExtension, options, error)) << error;
  ReadingAidsSession session(answers, options, form);
  session.Attach();
  TReadingAidsPanel* panel = form->ReadingAidsPanel();
  ClickOn(panel->ListenButton());
  for (int i = 0; i < 4; ++i) ClickOn(panel->FasterButton());  // 150 -> 165 -> 180 -> 200 -> 225
  ClickOn(panel->ListenButton());
  const std::vector<platform::RecordedSound>& sounds = kit.Backend().Sounds();
  ASSERT_EQ(sounds.size(), 2u);
  for (const platform::RecordedSound& s : sounds) {
    EXPECT_EQ(s.speech, VoiceSample::Text());
    EXPECT_TRUE(s.played) << s.refusal;
  }
  // The faster one is shorter; the first was cut by the second.
  EXPECT_LT(sounds[1].durationMs * 5, sounds[0].durationMs * 4);
  EXPECT_EQ(sounds[0].stoppedAtMs, sounds[1].startedAtMs);
  std::string note;
  ASSERT_TRUE(session.BeforeTraining(note, error)) << error;
  EXPECT_EQ(kit.Backend().Sounds()[1].stoppedAtMs, kit.Backend().Millis());
}

TEST(WorkstationSettings, TheTextSizeIsKeptInAFileOfTheUsersAlone) {
  const std::string dir = FreshFolder("workstation-settings");
  const std::string file = dir + "/config/analogie-host/window.conf";
  EXPECT_EQ(ReadWorkstationSettings(file).textSize, HostTextSize::Normal);
  std::string error;
  ASSERT_TRUE(WriteWorkstationSettings(file, {HostTextSize::Large}, error)) << error;
  EXPECT_EQ(ReadWorkstationSettings(file).textSize, HostTextSize::Large);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A line of a later program is kept; the size is written over.
  std::ofstream(file, std::ios::app) << "later=1\n";
  ASSERT_TRUE(WriteWorkstationSettings(file, {HostTextSize::Normal}, error)) << error;
  EXPECT_EQ(ReadFile(file), "text-size=normal\nlater=1\n");
  EXPECT_EQ(ReadWorkstationSettings(file).textSize, HostTextSize::Normal);
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = before != nullptr ? before : "";
  setenv("XDG_CONFIG_HOME", (dir + "/xdg").c_str(), 1);
  EXPECT_EQ(WorkstationSettingsFile(), dir + "/xdg/analogie-host/window.conf");
  if (before != nullptr) {
    setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
