// The training controller: the length of each state at every tempo, the answer time running
// out, retries and the solution, pause, Esc, the training time limit.

#include "../e2e/TrainingFixture.h"
#include "material/Mytime.h"
#include "panels/Clock.h"
#include "panels/Infopanel.h"

namespace e2e {
namespace {

using Controller = TrainingFixture;

// The text with every run of blanks and tabs as one blank.
std::string OneBlankPerRun(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\t';
    // A blank or tab is dropped when the output already ends in a blank, and a single tab turns
    // into a blank: "a\t  b" becomes "a b". Line feeds are copied, so the lines of the text stay
    // apart.
    if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : c;
  }
  return out;
}

// Expected lengths, in ticks, of the states that depend on the tempo. The values follow
// whole-number division, n / tempo + 1, with n being 1 for submitted, 10 for solution and 7 for
// ending. At tempo 3 this gives 1, 4 and 3.
struct TempoCase {
  int tempo;
  int submitted, solution, ending;
};

class Countdowns : public Controller, public ::testing::WithParamInterface<TempoCase> {};

TEST_P(Countdowns, EachStateLastsItsTicks) {
  const TempoCase c = GetParam();
  Settings s;
  s.tempo = c.tempo;
  // One correction makes the first wrong answer lead to a retry and the second to the solution, so
  // a single task passes through both paths.
  s.corrections = 1;
  s.levelInfo = false;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(1500);
  AnswerOnce(false);  // wrong: a retry
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(1500);
  AnswerOnce(false);  // wrong again: the solution
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 60000));
  Run(1500);
  // Esc is pressed once only, so that the ending runs its full length and can be counted.
  Key(vk::Escape);
  RunUntilClosed();
  ASSERT_TRUE(Closed());

  std::vector<std::pair<int, int>> runs = Runs();
  // The answering runs depend on the policy's pace; everything else is fixed.
  std::vector<std::pair<int, int>> fixed;
  for (const auto& run : runs)
    if (run.first != ts::kAnswering) fixed.push_back(run);
  // The first four states after the instruction are the wrong answer that earns a retry. The next
  // ones are the second wrong answer, which goes on to the solution.
  const std::vector<std::pair<int, int>> expected = {
      {ts::kInstruction, 6},  {ts::kSubmitted, c.submitted},      {ts::kJudgedFramed, 4},
      {ts::kRetry, 2},        {ts::kSubmitted, c.submitted},      {ts::kJudgedFramed, 4},
      {ts::kFailed, 1},       {ts::kShowingSolution, c.solution}, {ts::kTaskDone, 1},
      {ts::kEnding, c.ending}};
  EXPECT_EQ(fixed, expected);
  // The spoken instruction without waiting, every other sound to its end.
  const std::vector<std::string> sounds = {"Proszę wybrać właściwe wyrażenie.wav", "_ping_zle.wav!",
                                           "proszę poprawić.wav!", "_ping_zle.wav!",
                                           "prawidłowe wykonanie.wav!"};
  // The exclamation mark at the end of a name sets the sounds that are waited for apart from the
  // instruction.
  EXPECT_EQ(SoundNames(), sounds);
  ASSERT_EQ(Delivered().size(), 1u);
  // The second task was broken off by Esc, so only the first one counts in the total.
  EXPECT_EQ(Delivered()[0].total, 1);
  EXPECT_EQ(Delivered()[0].retries, 1);
  EXPECT_EQ(Delivered()[0].userBreak, 1);
}

INSTANTIATE_TEST_SUITE_P(Tempos, Countdowns,
                         ::testing::Values(TempoCase{1, 2, 11, 8}, TempoCase{2, 1, 6, 4},
                                           TempoCase{3, 1, 4, 3}));

TEST_F(Controller, AnswerTimeRunningOutSweepsTheClockAndShowsTheSolution) {
  Settings s;
  s.reactionMinutes = 1;
  s.levelInfo = false;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  CClock* clock = window->ControlBar()->Clock();
  ASSERT_NE(clock, nullptr);
  Run(30000);
  EXPECT_NEAR(clock->Fraction(), 0.5f, 0.05f);
  ASSERT_TRUE(RunUntilState(ts::kAnswerTimeOver, 40000));
  Run(1000);
  ASSERT_NE(window->ControlBar()->FeedbackWord(), nullptr);
  EXPECT_EQ(window->ControlBar()->FeedbackWord()->Caption(), "MINĄŁ CZAS"_w);
  EXPECT_FLOAT_EQ(clock->Fraction(), 0.0f);
  ASSERT_TRUE(RunUntilState(ts::kShowingSolution, 5000));
  EXPECT_EQ(Trim(Label(0, 1)->Caption()), Trim(Task().correctText));
  EXPECT_EQ(window->ControlBar()->FeedbackWord()->Caption(), "PRAWIDŁOWE WYKONANIE"_w);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 20000));
  Key(vk::Escape);
  RunUntilClosed();

  std::vector<std::pair<int, int>> fixed;
  for (const auto& run : Runs())
    if (run.first != ts::kAnswering) fixed.push_back(run);
  const std::vector<std::pair<int, int>> expected = {
      {ts::kInstruction, 6},      {ts::kAnswerTimeOver, 3}, {ts::kFailed, 1},
      {ts::kShowingSolution, 11}, {ts::kTaskDone, 1},       {ts::kEnding, 8}};
  EXPECT_EQ(fixed, expected);
  const std::vector<std::string> sounds = {"Proszę wybrać właściwe wyrażenie.wav",
                                           "minął czas.wav!", "prawidłowe wykonanie.wav!"};
  EXPECT_EQ(SoundNames(), sounds);
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].timeExceeded, 1);
  EXPECT_EQ(Delivered()[0].correct, 0);
}

TEST_F(Controller, WrongAnswerWithCorrectionsLeftOffersACorrection) {
  for (bool analysis : {false, true}) {
    SCOPED_TRACE(analysis ? "error analysis" : "error detection");
    Settings s;
    s.errorAnalysis = analysis;
    s.level = FirstPairsLevel();  // four pairs
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    ASSERT_TRUE(window->Engine().IsPairsTask());
    // Two answers placed, the first of them wrong on purpose: the answer for row 1 into row 0.
    ClickOn(Label(2, RowOf(2, Expected(1))));
    Run(300);
    ClickOn(Label(0, 0));
    Run(300);
    ClickOn(Label(2, RowOf(2, Expected(1 + 1))));
    Run(300);
    ClickOn(Label(0, 2));
    Run(300);
    const std::string wrongInRow0 = Label(1, 0)->Caption();
    Key(vk::Return);
    ASSERT_TRUE(RunUntilState(ts::kSubmitted, 2000));
    Run(1000);
    if (analysis) {
      // While it is judged every row is framed by its verdict and empty places read "???".
      EXPECT_EQ(Label(1, 1)->Caption(), "???");
      EXPECT_TRUE(Panel(1, 1)->Visible());
      EXPECT_EQ(Designed<TShape>("SRamkaOdpowiedzi1")->Pen()->Color(), clRed);
      EXPECT_EQ(Designed<TShape>("SRamkaOdpowiedzi3")->Pen()->Color(), kRightGreen);
    }
    ASSERT_TRUE(RunUntilState(ts::kRetry, 6000));
    EXPECT_EQ(window->ControlBar()->FeedbackWord()->Caption(), "PROSZĘ POPRAWIĆ"_w);
    ASSERT_TRUE(RunUntilState(ts::kAnswering, 4000));
    EXPECT_EQ(Task().wrongAttempts, 1);
    if (analysis) {
      // The wrong answer went back to the answers, the right one stayed, the empty places
      // are hidden again and the cursor is on the first answer.
      EXPECT_EQ(Task().cellState[1][0], kCellEmptyPlace);
      EXPECT_FALSE(Panel(1, 0)->Visible());
      EXPECT_EQ(Task().cellState[1][2], kCellMovableAnswer);
      EXPECT_EQ(Trim(Label(1, 2)->Caption()), Expected(2));
      EXPECT_FALSE(Panel(1, 1)->Visible());
      EXPECT_EQ(Task().cursorColumn, 2);
      EXPECT_GE(RowOf(2, Trim(wrongInRow0)), 0);
    } else {
      // The answer stays as it was.
      EXPECT_EQ(Label(1, 0)->Caption(), wrongInRow0);
      EXPECT_EQ(Task().cellState[1][2], kCellCursorAnswer);
      EXPECT_TRUE(Designed<TShape>("SKursor")->Visible());
    }
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
    ASSERT_TRUE(Closed());
  }
}

TEST_F(Controller, WithoutCorrectionsAWrongAnswerGoesStraightToTheSolution) {
  Settings s;
  s.corrections = 0;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(1200);
  AnswerOnce(false);
  ASSERT_TRUE(RunUntilState(ts::kShowingSolution, 10000));
  bool retried = false;
  // Searching the recorded ticks catches a retry state that began and ended before the solution
  // appeared, which a look at the current state would miss.
  for (const Tick& t : ticks) retried = retried || t.state == ts::kRetry;
  EXPECT_FALSE(retried);
  EXPECT_EQ(Trim(Label(0, 1)->Caption()), Trim(Task().correctText));
}

TEST_F(Controller, PauseKeepsTheAnswerTimeAndShowsTheSummary) {
  Settings s;
  s.reactionMinutes = 1;
  s.trainingMinutes = 30;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(10000);
  const float before = window->ControlBar()->Clock()->Fraction();
  Key(vk::Pause);
  Run(100);
  ASSERT_EQ(State(), ts::kPaused);
  EXPECT_EQ(Designed<TLabel>("LInfo")->Caption(), "PAUZA");
  EXPECT_FALSE(Designed<TPanel>("CenterPanel")->Visible());
  EXPECT_TRUE(Designed<InfoPanel>("InfoPanel")->Visible());
  EXPECT_EQ(window->Engine().trainingRecord.levelStart, 2);
  EXPECT_EQ(window->Engine().trainingRecord.levelStop, 2);
  // Two minutes of pause: longer than the answer time, which does not run meanwhile.
  Run(120000);
  EXPECT_EQ(State(), ts::kPaused);
  Key(vk::Pause);
  Run(1100);
  EXPECT_EQ(State(), ts::kAnswering);
  EXPECT_FALSE(Designed<InfoPanel>("InfoPanel")->Visible());
  EXPECT_TRUE(Designed<TPanel>("CenterPanel")->Visible());
  EXPECT_NEAR(window->ControlBar()->Clock()->Fraction(), before - 1.0f / 60.0f, 0.02f);
  EXPECT_EQ(Task().pauses, 1);
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_NEAR(Delivered()[0].pauseTime * 86400.0, 120.0, 2.0);
}

TEST_F(Controller, EscOnceEndsAfterTheMessageEscTwiceAtOnce) {
  for (int presses : {1, 2}) {
    SCOPED_TRACE(presses);
    Settings s;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Key(vk::Escape);
    Run(100);
    EXPECT_EQ(Designed<TLabel>("LInfo")->Caption(), "KONIEC TRENINGU");
    EXPECT_EQ(State(), ts::kEnding);
    if (presses == 2) {
      Key(vk::Escape);
      Run(100);
      EXPECT_TRUE(Closed());
    } else {
      Run(7000);
      EXPECT_FALSE(Closed());
      Run(1200);
      EXPECT_TRUE(Closed());
    }
  }
  ASSERT_EQ(Delivered().size(), 2u);
  for (const TRN_RESULTS& r : Delivered()) {
    EXPECT_EQ(r.userBreak, 1);
    EXPECT_EQ(r.total, 0);
  }
}

// An answer given counts however the training ends after it: Esc while its verdict is shown, in
// the blank second after the verdict, or while the solution of a failed task is shown. A task
// whose correction is still to come is not over, and counts nothing.
TEST_F(Controller, AnAnswerGivenCountsWhenEscEndsTheTraining) {
  struct Case {
    const char* name;
    bool right;
    int corrections;
    int escIn;  // the state Esc is pressed in
    int total, correct;
  };
  const Case cases[] = {
      {"during the verdict", true, 2, ts::kJudgedFramed, 1, 1},
      {"in the blank after the verdict", true, 2, ts::kTaskDone, 1, 1},
      {"during the solution", false, 0, ts::kShowingSolution, 1, 0},
      {"before the correction", false, 2, ts::kRetry, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Delivered().clear();
    std::vector<CAnswerEntry> entries;
    window->OnAnswerEntry = [&entries](const CAnswerEntry& entry) { entries.push_back(entry); };
    Settings s;
    s.corrections = c.corrections;
    s.levelInfo = false;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Run(1200);
    AnswerOnce(c.right);
    ASSERT_TRUE(RunUntilState(c.escIn, 20000));
    Key(vk::Escape);
    Run(100);
    ASSERT_EQ(State(), ts::kEnding);
    Key(vk::Escape);
    Run(100);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Delivered().size(), 1u);
    EXPECT_EQ(Delivered()[0].total, c.total);
    EXPECT_EQ(Delivered()[0].correct, c.correct);
    EXPECT_EQ(Delivered()[0].incorrect, c.total - c.correct);
    EXPECT_EQ(Delivered()[0].userBreak, 1);
    // The journal holds exactly the tasks the results count.
    ASSERT_EQ(entries.size(), static_cast<size_t>(c.total));
    if (c.total == 1) {
      EXPECT_EQ(entries[0].correct, c.right);
      EXPECT_EQ(entries[0].attempts.size(), 1u);
    }
    window->OnAnswerEntry = nullptr;
  }
}

TEST_F(Controller, WithoutSoundFeedbackNothingIsPlayed) {
  Settings s;
  s.sound = false;
  s.level = FirstPairsLevel();
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  AnswerOnce(false);
  ASSERT_TRUE(RunUntilState(ts::kRetry, 6000));
  // A wrong answer with a retry would normally bring the verdict sound and the spoken request to
  // correct; the extra 3 seconds give a late sound time to show up.
  Run(3000);
  EXPECT_TRUE(kit.Backend().Sounds().empty());
}

TEST_F(Controller, WithoutVisualFeedbackNoVerdictWordButTheCorrectionMessage) {
  Settings s;
  s.visual = false;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  AnswerOnce(false);
  ASSERT_TRUE(RunUntilState(ts::kJudgedFramed, 3000));
  Run(500);
  TLabel* word = window->ControlBar()->FeedbackWord();
  EXPECT_TRUE(word == nullptr || !word->Visible() || Trim(word->Caption()).empty());
  ASSERT_TRUE(RunUntilState(ts::kRetry, 6000));
  Run(200);
  ASSERT_NE(window->ControlBar()->FeedbackWord(), nullptr);
  EXPECT_EQ(window->ControlBar()->FeedbackWord()->Caption(), "PROSZĘ POPRAWIĆ"_w);
}

TEST_F(Controller, BoardCheckReportsTwoCursorCells) {
  Settings s;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Task().cellState[2][1] = kCellCursorAnswer;  // a board in disorder
  Key(vk::F1 + 7, platform::kModCtrl);
  Run(300);
  EXPECT_EQ(window->ControlBar()->ReadoutValue(4)->Caption(), "Error <2>");
  EXPECT_EQ(window->ControlBar()->ReadoutValue(7)->Caption(), "E. <2>");
  Key(vk::F1 + 7, platform::kModCtrl);  // off again
  Run(1300);
  EXPECT_FALSE(Designed<TTimer>("TimerSignal")->Enabled());
  EXPECT_EQ(window->ControlBar()->ReadoutValue(4)->Caption(), "2");
}

TEST_F(Controller, CtrlF12ShowsTheDiagnosticSummaryAndTheTrainingGoesOn) {
  Settings s;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  // The box is modal: a timer of the test looks at it from inside its loop, before the
  // script's answer closes it.
  std::string caption;
  std::string text;
  auto* peek = new TTimer(Application);
  // The timer stays off until the key has been sent, so its 100 ms do not begin before the box is
  // asked for.
  peek->SetEnabled(false);
  peek->SetInterval(100);
  peek->OnTimer = [&](TObject*) {
    // Switching itself off first limits the timer to one look. If the box is not open by then,
    // caption and text stay empty and the checks below fail.
    peek->SetEnabled(false);
    TForm* box = Screen->ModalForm();
    if (box == nullptr || box == window) return;
    caption = box->Caption();
    for (int i = 0; i < box->ControlCount(); ++i)
      if (auto* label = dynamic_cast<TLabel*>(box->Controls(i))) text = label->Caption();
  };
  Key(vk::F1 + 11, platform::kModCtrl);
  peek->SetEnabled(true);
  // The wait of 500 ms before the answer leaves the box open long enough for the 100 ms timer to
  // read it.
  kit.Backend().Wait(500);
  kit.Backend().AnswerDialog("OK");
  Run(300);
  // The handler refers to local variables of this test, so the timer must not outlive them.
  delete peek;

  EXPECT_EQ(caption, "Quendilorovex");
  // The box lays the summary's tabs out as blanks up to its tab stops; with every run of
  // blanks read as one, it holds the summary's lines.
  const std::string lines = OneBlankPerRun(text);
  EXPECT_EQ(text.find('\t'), std::string::npos) << text;
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // that line.
  EXPECT_EQ(lines.rfind("Poziom mat. = ", 0), 0u) << text;
  // The line feeds on both sides force a match of the whole line; without them "Poziom = 20" would
  // pass as well.
  EXPECT_NE(lines.find("\nPoziom = 2\n"), std::string::npos) << text;
  EXPECT_NE(lines.find("\nFieldStatus = -1 -1 -2 -2\n"), std::string::npos) << text;
  EXPECT_NE(lines.find("\nPrawidłowe = <"_w + Task().correctText + ">"), std::string::npos);
  // Closed again, and the task is answered and judged as before.
  EXPECT_EQ(Screen->ModalForm(), nullptr);
  ASSERT_EQ(State(), ts::kAnswering);
  AnswerOnce(true);
  ASSERT_TRUE(RunUntilState(ts::kJudgedFramed, 3000));
  EXPECT_EQ(Task().correct, 1);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 10000));
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].total, 1);
  EXPECT_EQ(Delivered()[0].correct, 1);
}

TEST_F(Controller, TouchScreenHidesThePointerUntilTheWindowCloses) {
  Settings s;
  s.touch = true;
  Start(s);
  EXPECT_EQ(Screen->Cursor(), crNone);
  EXPECT_FALSE(kit.Backend().CursorVisible());
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_TRUE(Closed());
  // Screen outlives the training window, so a cursor left at crNone would keep the pointer hidden
  // after closing.
  EXPECT_EQ(Screen->Cursor(), crDefault);
  EXPECT_TRUE(kit.Backend().CursorVisible());
}

TEST_F(Controller, ReadoutsCountTheTimeAndTheAnswers) {
  Settings s;
  s.trainingMinutes = 30;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(2000);
  TLabel* left = window->ControlBar()->ReadoutValue(3);
  ASSERT_NE(left, nullptr);
  const int first = TimeToSeconds(StrToTime(left->Caption()));
  Run(3000);
  EXPECT_EQ(TimeToSeconds(StrToTime(left->Caption())), first - 3);
  EXPECT_EQ(window->ControlBar()->ReadoutValue(4)->Caption(), "2");
  EXPECT_EQ(window->ControlBar()->ReadoutValue(1)->Caption(), "Analogie, czytanie");
  AnswerOnce(true);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 20000));
  Run(1100);
  EXPECT_EQ(window->ControlBar()->ReadoutValue(5)->Caption(), "1");
  EXPECT_EQ(window->ControlBar()->ReadoutValue(6)->Caption(), "0");
}

}  // namespace
}  // namespace e2e
