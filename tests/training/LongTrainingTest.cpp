// A training as it goes on for a while: the end of the training time with and without an
// answer on the board, the time-left readout at and past the limit, the pause summary of the
// training so far, the pauses in the delivered record, the levels a pause reports in both
// level modes, and a start level beyond the material.

#include "../e2e/TrainingFixture.h"
#include "material/Mytime.h"
#include "panels/Infopanel.h"
#include "ui/DateTime.h"

namespace e2e {
namespace {

class LongTraining : public TrainingFixture {
 protected:
  // Puts the right option into the slot of a four-options task, without submitting it.
  void PlaceRightOption() {
    for (int step = 0; step < 40 && Task().cellState[0][1] < kCellMovableAnswer; ++step) {
      KeyboardStep(true);
      Run(250);
    }
  }
  TLabel* Readout(int row) { return window->ControlBar()->ReadoutValue(row); }
  int64_t ShownMs() const { return shownMs_; }
  void StartAt(const Settings& s) {
    shownMs_ = kit.Backend().Millis();
    Start(s);
  }

 private:
  int64_t shownMs_ = 0;
};

// With no answer time limit a task never ends by itself: the end of the training time must
// end an idle training too, while an answer already on the board is let to finish and counts.
TEST_F(LongTraining, TrainingTimeEndsTheTrainingUnlessAnAnswerIsOnTheBoard) {
  for (bool answerOnBoard : {false, true}) {
    SCOPED_TRACE(answerOnBoard ? "answer on the board" : "nobody answering");
    Delivered().clear();
    Settings s;
    s.level = 1;
    s.trainingMinutes = 1;
    s.levelInfo = false;
    StartAt(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    if (answerOnBoard) {
      PlaceRightOption();
      ASSERT_GE(Task().cellState[0][1], kCellMovableAnswer);
      Run(90000 - (kit.Backend().Millis() - ShownMs()));
      // Held past the limit: the training waits for the answer, and no time is left.
      ASSERT_EQ(State(), ts::kAnswering);
      EXPECT_EQ(Readout(3)->Caption(), TimeToStr(0.0));
      Key(vk::Return);
    }
    ASSERT_TRUE(RunUntilState(ts::kTimeLimitReached, 100000));
    if (!answerOnBoard) {
      // At the end of the minute, not at the end of some task.
      EXPECT_LE(kit.Backend().Millis() - ShownMs(), 62000);
    }
    EXPECT_EQ(Designed<TLabel>("LInfo")->Caption(), "MINĄŁ CZAS TRENINGU"_w);
    EXPECT_FALSE(Designed<TPanel>("CenterPanel")->Visible());
    EXPECT_TRUE(window->EndShown());
    // Everything but Esc is ignored now.
    Key(vk::Pause);
    Run(100);
    EXPECT_EQ(State(), ts::kTimeLimitReached);
    RunUntilClosed(20000);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Delivered().size(), 1u);
    // The answer given after the time ran out is part of the results; an untouched task is not.
    EXPECT_EQ(Delivered()[0].total, answerOnBoard ? 1 : 0);
    EXPECT_EQ(Delivered()[0].correct, answerOnBoard ? 1 : 0);
    EXPECT_EQ(Delivered()[0].userBreak, 0);
  }
}

TEST_F(LongTraining, PauseSummaryShowsTheTrainingSoFar) {
  Settings s;
  s.level = 1;
  s.trainingMinutes = 30;
  s.corrections = 0;
  s.levelInfo = false;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(1200);
  AnswerOnce(true);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 20000));
  Run(1200);
  AnswerOnce(false);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 30000));
  Run(3000);
  // The time worked so far (the pauses are not work), and what is left of the 30 minutes.
  const int worked =
      TimeToSeconds(Now() - window->Engine().trainingStart - window->Engine().pauseTotal);
  Key(vk::Pause);
  Run(100);
  ASSERT_EQ(State(), ts::kPaused);
  const InfoPanel& summary = *Designed<InfoPanel>("InfoPanel");
  ASSERT_TRUE(summary.Visible());
  EXPECT_EQ(summary.LPrawidlowe->Caption(), "1");
  EXPECT_EQ(summary.LBledne->Caption(), "1");
  EXPECT_EQ(summary.LPrzekroczenia->Caption(), "0");
  EXPECT_EQ(summary.LPrawidloweProcent->Caption(), "50,00");
  ASSERT_GT(worked, 10);
  EXPECT_NEAR(TimeToSeconds(StrToTime(summary.LCzasTrwania->Caption())), worked, 1);
  EXPECT_NEAR(TimeToSeconds(StrToTime(summary.LCzasDoKonca->Caption())), 30 * 60 - worked, 1);
  // The record the host receives is filled only when the training closes.
  EXPECT_EQ(window->Engine().trainingRecord.total, 0);

  Key(vk::Pause);
  Run(1100);
  EscapeTwice();
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].total, 2);
  EXPECT_EQ(Delivered()[0].correct, 1);
  EXPECT_EQ(Delivered()[0].incorrect, 1);
}

// Each pause counts once for the task it was taken in, whether that task finished or the
// training was ended during it.
TEST_F(LongTraining, EveryPauseReachesTheRecord) {
  enum class After { ResumeThenEsc, EscDuringThePause, ResumeAnswerThenEsc };
  for (After after : {After::ResumeThenEsc, After::EscDuringThePause, After::ResumeAnswerThenEsc}) {
    SCOPED_TRACE(static_cast<int>(after));
    Delivered().clear();
    Settings s;
    s.level = 1;
    s.levelInfo = false;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Run(1200);
    Key(vk::Pause);
    Run(3000);
    ASSERT_EQ(State(), ts::kPaused);
    if (after != After::EscDuringThePause) {
      Key(vk::Pause);
      Run(1100);
      ASSERT_EQ(State(), ts::kAnswering);
    }
    if (after == After::ResumeAnswerThenEsc) {
      AnswerOnce(true);
      ASSERT_TRUE(RunUntilState(ts::kAnswering, 20000));
    }
    EscapeTwice();
    ASSERT_TRUE(Closed());
    ASSERT_EQ(Delivered().size(), 1u);
    EXPECT_EQ(Delivered()[0].pauses, 1);
    EXPECT_EQ(Delivered()[0].total, after == After::ResumeAnswerThenEsc ? 1 : 0);
  }
}

// A pause reports the start level and the level now on the scale of the level mode in force.
TEST_F(LongTraining, PauseReportsTheLevelsOfTheModeInForce) {
  const int difficultyLevels = window->Engine().GetLevelLimit(0);
  ASSERT_GE(difficultyLevels, 2);
  for (bool materialMode : {false, true}) {
    SCOPED_TRACE(materialMode ? "material level" : "difficulty level");
    Settings s;
    s.level = materialMode ? difficultyLevels : 2;
    Apply(s);
    settings->CkPoziomMaterial->SetChecked(materialMode);
    settings->CkPoziom->SetChecked(!materialMode);
    settings->EPoziomMaterial->SetText("1");
    settings->UDPoziomMaterial->SetPosition(1);
    window->Show();
    Run(10);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Key(vk::Pause);
    Run(100);
    ASSERT_EQ(State(), ts::kPaused);
    const int expected = materialMode ? 1 : 2;
    EXPECT_EQ(window->Engine().trainingRecord.levelStart, expected);
    EXPECT_EQ(window->Engine().trainingRecord.levelStop, expected);
    EXPECT_EQ(Designed<InfoPanel>("InfoPanel")->LPoziomPoczatkowy->Caption(), IntToStr(expected));
    EXPECT_EQ(Designed<InfoPanel>("InfoPanel")->LPoziomAktualny->Caption(), IntToStr(expected));
    EscapeTwice();
    ASSERT_TRUE(Closed());
  }
}

// A start level written into the panel without its check (as the host's --set does) that the
// material does not have: the training starts at the highest level instead of ending at once.
TEST_F(LongTraining, StartLevelBeyondTheMaterialStartsAtTheHighestLevel) {
  const int highest = window->Engine().GetLevelLimit(0);
  ASSERT_GT(highest, 0);
  Settings s;
  s.levelInfo = false;
  Apply(s);
  settings->EPoziom->SetText(IntToStr(highest + 50));
  window->Show();
  Run(10);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 10000));
  Run(1000);
  EXPECT_EQ(State(), ts::kAnswering);
  EXPECT_TRUE(Designed<TPanel>("CenterPanel")->Visible());
  EXPECT_EQ(window->Engine().props.level, highest - 1);
  EXPECT_EQ(settings->EPoziom->Text(), IntToStr(highest));
  AnswerOnce(true);
  ASSERT_TRUE(RunUntilState(ts::kAnswering, 20000));
  EscapeTwice();
  ASSERT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(Delivered()[0].levelStart, highest);
  EXPECT_EQ(Delivered()[0].total, 1);
}

}  // namespace
}  // namespace e2e
