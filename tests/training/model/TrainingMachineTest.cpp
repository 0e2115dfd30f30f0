// The training's state machine alone: no toolkit, no engine. A recording screen stands for the
// window; each test sets the counters as the window would hold them and ticks.

#include "training/model/TrainingMachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ts = training_state;

namespace {

// Writes down what the machine asks the window to do; answers its questions as told.
class RecordingScreen : public TrainingScreen {
 public:
  bool framed = true;
  bool analysed = false;
  bool right = true;
  bool correctionLeft = true;
  bool timeOver = false;
  bool levelChange = false;
  std::vector<std::string> calls;

  bool ErrorsFramed() const override { return framed; }
  bool ErrorsAnalysed() const override { return analysed; }
  bool AnswerRight() const override { return right; }
  bool CountWrongAttempt() override {
    calls.emplace_back("wrong attempt");
    return correctionLeft;
  }
  bool TrainingTimeOver() const override { return timeOver; }
  bool LevelChangePending() const override { return levelChange; }
  void AnsweringTick() override { calls.emplace_back("answering tick"); }
  void CountPausedSecond(PausedSecond whose) override {
    calls.emplace_back(whose == PausedSecond::Task ? "paused: task" : "paused: task+training");
  }
  void ShowFeedback(FeedbackKind kind) override {
    calls.push_back("feedback " + std::to_string(static_cast<int>(kind)));
  }
  void PlayCue(Cue cue) override {
    static const char* const kNames[] = {"time over", "please correct", "right solution"};
    calls.push_back(std::string("cue ") + kNames[static_cast<int>(cue)]);
  }
  void MarkAnswers() override { calls.emplace_back("mark"); }
  void Judge() override { calls.emplace_back("judge"); }
  void ShowRetry(ts::TrainingState judgedIn) override {
    calls.push_back("retry after " + std::to_string(judgedIn));
  }
  void ShowCorrection() override { calls.emplace_back("correction"); }
  void ShowTaskDone() override { calls.emplace_back("task done"); }
  void RecordAnswer() override { calls.emplace_back("record"); }
  void ShowLevelChange() override { calls.emplace_back("level change"); }
  void ShowTimeLimitEnding() override { calls.emplace_back("time limit"); }
  void ShowEnding() override { calls.emplace_back("ending"); }
  void StartClockSweep() override { calls.emplace_back("sweep"); }
  void StopClockSweep() override { calls.emplace_back("sweep off"); }
  void ShowSolution() override { calls.emplace_back("solution"); }
  void ShowPauseSummary() override { calls.emplace_back("summary"); }
  void HidePauseSummary() override { calls.emplace_back("summary off"); }
  void ShowBoard() override { calls.emplace_back("board"); }
  void HideBoard() override { calls.emplace_back("board off"); }
  void RestoreBarControls(BarControls which) override {
    calls.emplace_back(which == BarControls::All ? "bar: all" : "bar: not hidden");
  }
  void StartNextTask() override { calls.emplace_back("next task"); }
  void CloseTraining() override { calls.emplace_back("close"); }
};

class TrainingMachineTest : public ::testing::Test {
 protected:
  int32_t state = ts::kAnswering;
  int32_t countdown = 0;
  int32_t savedState = 0;
  int32_t savedCountdown = 0;
  uint8_t soundPending = 0;
  bool endShown = false;
  int32_t tempo = 1;
  RecordingScreen screen;
  TrainingMachine machine{
      {state, countdown, savedState, savedCountdown, soundPending, endShown, tempo}, screen};

  // Puts the machine in `entered` as its entry would, then ticks until the state changes (at
  // most 20 ticks); returns the ticks it took.
  int TicksUntilLeft(ts::TrainingState entered) {
    state = entered;
    countdown = TrainingMachine::Length(entered, tempo);
    int ticks = 0;
    while (state == entered && ticks < 20) {
      machine.Tick();
      ++ticks;
    }
    return ticks;
  }
};

constexpr ts::TrainingState kAllStates[] = {
    ts::kAnswering, ts::kPaused,          ts::kJudgedFramed,     ts::kJudgedPlain, ts::kTaskDone,
    ts::kSubmitted, ts::kShowingSolution, ts::kAnswerTimeOver,   ts::kEnding,      ts::kRetry,
    ts::kFailed,    ts::kInstruction,     ts::kTimeLimitReached, ts::kLevelMessage};

// Each state's length at the three tempos: the instruction, the verdicts, the retry and the
// time-over screen keep theirs; the others are divided by the tempo.
TEST_F(TrainingMachineTest, EachStateLastsItsTicksAtEveryTempo) {
  struct Case {
    ts::TrainingState state;
    int length[3];  // at tempo 1, 2, 3
  };
  const Case cases[] = {
      {ts::kAnswering, {-1, -1, -1}},     {ts::kPaused, {-1, -1, -1}},
      {ts::kJudgedFramed, {3, 3, 3}},     {ts::kJudgedPlain, {3, 3, 3}},
      {ts::kTaskDone, {0, 0, 0}},         {ts::kSubmitted, {1, 0, 0}},
      {ts::kShowingSolution, {10, 5, 3}}, {ts::kAnswerTimeOver, {2, 2, 2}},
      {ts::kEnding, {7, 3, 2}},           {ts::kRetry, {1, 1, 1}},
      {ts::kFailed, {0, 0, 0}},           {ts::kInstruction, {5, 5, 5}},
      {ts::kTimeLimitReached, {7, 3, 2}}, {ts::kLevelMessage, {7, 3, 2}},
  };
  for (const Case& c : cases) {
    for (int t = 1; t <= 3; ++t) {
      SCOPED_TRACE("state " + std::to_string(c.state) + " tempo " + std::to_string(t));
      tempo = t;
      const int length = c.length[t - 1];
      EXPECT_EQ(TrainingMachine::Length(c.state, t), length);
      // A timed state ends on the tick that takes its countdown below zero. The time-limit
      // ending closes the window and stays; it is watched through its close.
      if (length < 0) continue;
      screen.calls.clear();
      if (c.state == ts::kTimeLimitReached) {
        state = c.state;
        countdown = length;
        for (int i = 0; i < length; ++i) machine.Tick();
        EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "close"), 0);
        machine.Tick();
        EXPECT_EQ(std::count(screen.calls.begin(), screen.calls.end(), "close"), 1);
      } else {
        EXPECT_EQ(TicksUntilLeft(c.state), length + 1);
      }
    }
  }
  EXPECT_EQ(TrainingMachine::Length(static_cast<ts::TrainingState>(13), 1), -1);
}

// Where each state goes at its end, and what it shows on its way.
TEST_F(TrainingMachineTest, EveryTransition) {
  struct Case {
    const char* name;
    ts::TrainingState from;
    void (*set)(RecordingScreen&);
    int32_t to;
    std::vector<std::string> last;  // the calls of the last tick
  };
  auto none = [](RecordingScreen&) {};
  const Case cases[] = {
      {"instruction",
       ts::kInstruction,
       none,
       ts::kAnswering,
       {"paused: task", "board", "bar: all", "next task"}},
      {"submitted, framed", ts::kSubmitted, none, ts::kJudgedFramed, {"judge"}},
      {"submitted, analysed, plain",
       ts::kSubmitted,
       [](RecordingScreen& s) {
         s.framed = false;
         s.analysed = true;
       },
       ts::kJudgedPlain,
       {"mark", "judge"}},
      {"judged right", ts::kJudgedFramed, none, ts::kTaskDone, {"paused: task", "task done"}},
      {"judged wrong, framed",
       ts::kJudgedFramed,
       [](RecordingScreen& s) { s.right = false; },
       ts::kRetry,
       {"paused: task", "wrong attempt", "retry after 2"}},
      {"judged wrong, plain",
       ts::kJudgedPlain,
       [](RecordingScreen& s) { s.right = false; },
       ts::kRetry,
       {"paused: task", "wrong attempt", "retry after 3"}},
      {"judged wrong, no correction left",
       ts::kJudgedPlain,
       [](RecordingScreen& s) {
         s.right = false;
         s.correctionLeft = false;
       },
       ts::kFailed,
       {"paused: task", "wrong attempt"}},
      {"retry", ts::kRetry, none, ts::kAnswering, {"paused: task", "correction"}},
      {"task done", ts::kTaskDone, none, ts::kAnswering, {"paused: task", "record", "next task"}},
      {"task done, level moved",
       ts::kTaskDone,
       [](RecordingScreen& s) { s.levelChange = true; },
       ts::kLevelMessage,
       {"paused: task", "record", "level change"}},
      {"task done, training time over",
       ts::kTaskDone,
       [](RecordingScreen& s) {
         s.timeOver = true;
         s.levelChange = true;
       },
       ts::kTimeLimitReached,
       {"paused: task", "record", "time limit"}},
      {"solution", ts::kShowingSolution, none, ts::kTaskDone, {"paused: task", "task done"}},
      {"answer time over", ts::kAnswerTimeOver, none, ts::kFailed, {"paused: task", "sweep off"}},
      {"failed",
       ts::kFailed,
       none,
       ts::kShowingSolution,
       {"paused: task", "feedback 4", "solution"}},
      {"ending", ts::kEnding, none, ts::kAnswering, {"paused: task", "feedback 5", "close"}},
      {"level message",
       ts::kLevelMessage,
       none,
       ts::kAnswering,
       {"paused: task", "board off", "board", "next task"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen = RecordingScreen();
    c.set(screen);
    state = c.from;
    countdown = 0;  // the last tick
    soundPending = 0;
    endShown = false;
    machine.Tick();
    EXPECT_EQ(state, c.to);
    EXPECT_EQ(screen.calls, c.last);
    if (c.to != ts::kAnswering && c.to != ts::kTimeLimitReached) {
      EXPECT_EQ(countdown, TrainingMachine::Length(static_cast<ts::TrainingState>(c.to), 1));
    }
  }
}

// The states that are not timed, and a code without a meaning.
TEST_F(TrainingMachineTest, UntimedStatesAndUnknownCodes) {
  state = ts::kAnswering;
  countdown = 4;
  machine.Tick();
  EXPECT_EQ(screen.calls, std::vector<std::string>{"answering tick"});
  screen.calls.clear();
  state = ts::kPaused;
  machine.Tick();
  machine.Tick();
  EXPECT_EQ(state, ts::kPaused);
  EXPECT_EQ(countdown, 4);
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"paused: task+training", "paused: task+training"}));
  screen.calls.clear();
  for (int32_t code : {13, 14, 16, -1}) {
    state = code;
    machine.Tick();
    EXPECT_EQ(state, code);
  }
  EXPECT_TRUE(screen.calls.empty());
}

// A state's cue plays once, on its first tick, and the time-over word shows on every tick but
// the last; the submitted answer is marked on every tick when errors are analysed.
TEST_F(TrainingMachineTest, CuesPlayOnceAndTickWorkRepeats) {
  machine.BeginAnswerTimeOver();
  EXPECT_EQ(state, ts::kAnswerTimeOver);
  EXPECT_EQ(soundPending, 1);
  machine.Tick();
  machine.Tick();
  machine.Tick();  // the last: to Failed, its cue pending again
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"sweep", "paused: task", "feedback 2", "cue time over",
                                      "paused: task", "feedback 2", "paused: task", "sweep off"}));
  EXPECT_EQ(state, ts::kFailed);
  EXPECT_EQ(soundPending, 1);
  screen.calls.clear();
  machine.Tick();
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"paused: task", "cue right solution",
                                                    "feedback 4", "solution"}));

  screen = RecordingScreen();
  screen.analysed = true;
  state = ts::kRetry;
  countdown = 1;
  soundPending = 1;
  machine.Tick();
  machine.Tick();
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"paused: task", "cue please correct",
                                                    "paused: task", "correction"}));

  screen.calls.clear();
  tempo = 1;
  machine.Submit();
  EXPECT_EQ(countdown, 1);
  machine.Tick();
  machine.Tick();
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"mark", "mark", "judge"}));
}

// The Pause key in every state: it pauses an answer, resumes a pause, and does nothing else,
// nor anything once the end of the training is shown. Both countdowns are divided by the tempo.
TEST_F(TrainingMachineTest, PauseInEveryState) {
  for (ts::TrainingState s : kAllStates) {
    for (bool ended : {false, true}) {
      SCOPED_TRACE("state " + std::to_string(s) + (ended ? ", end shown" : ""));
      screen = RecordingScreen();
      tempo = 2;
      state = s;
      countdown = 6;
      savedState = ts::kAnswering;
      savedCountdown = 4;
      endShown = ended;
      machine.Pause();
      if (ended || (s != ts::kAnswering && s != ts::kPaused)) {
        EXPECT_EQ(state, s);
        EXPECT_EQ(countdown, 6);
        EXPECT_TRUE(screen.calls.empty());
      } else if (s == ts::kAnswering) {
        EXPECT_EQ(state, ts::kPaused);
        EXPECT_EQ(savedState, ts::kAnswering);
        EXPECT_EQ(savedCountdown, 3);
        EXPECT_EQ(screen.calls, std::vector<std::string>{"summary"});
      } else {
        EXPECT_EQ(state, ts::kAnswering);
        EXPECT_EQ(countdown, 2);
        EXPECT_EQ(screen.calls,
                  (std::vector<std::string>{"summary off", "board", "bar: not hidden"}));
      }
    }
  }
}

// Esc in every state: the ending message, or the close when it is on the screen already (the
// ending, or the end of the training time or of the material).
TEST_F(TrainingMachineTest, EscapeInEveryState) {
  for (ts::TrainingState s : kAllStates) {
    for (bool ended : {false, true}) {
      SCOPED_TRACE("state " + std::to_string(s) + (ended ? ", end shown" : ""));
      screen = RecordingScreen();
      tempo = 3;
      state = s;
      countdown = 9;
      endShown = ended;
      machine.Escape();
      if (ended || s == ts::kEnding) {
        EXPECT_EQ(state, s);
        EXPECT_EQ(screen.calls, std::vector<std::string>{"close"});
      } else {
        EXPECT_EQ(state, ts::kEnding);
        EXPECT_EQ(countdown, 2);
        EXPECT_EQ(screen.calls, std::vector<std::string>{"ending"});
      }
    }
  }
}

// The end of the training time shows its message and blocks the pause from then on.
TEST_F(TrainingMachineTest, TimeLimitEndingShowsTheEnd) {
  tempo = 1;
  machine.BeginTimeLimitEnding();
  EXPECT_EQ(state, ts::kTimeLimitReached);
  EXPECT_EQ(countdown, 7);
  EXPECT_TRUE(endShown);
  EXPECT_EQ(screen.calls, std::vector<std::string>{"time limit"});
}

}  // namespace
