// The training's state machine on its ticks: the length of every state, every transition of its
// table, the lifecycle of a task, the time limits, the corrections and the paused time.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TrainingMachineFixture.h"

namespace {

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
        for (int i = 0; i < length; ++i) Tick();
        EXPECT_EQ(screen.Count("close"), 0);
        Tick();
        EXPECT_EQ(screen.Count("close"), 1);
      } else {
        EXPECT_EQ(TicksUntilLeft(c.state), length + 1);
      }
    }
  }
  EXPECT_EQ(TrainingMachine::Length(static_cast<ts::TrainingState>(13), 1), -1);
}

// Every transition of the machine's table, taken on the last tick of its state when its guard
// holds and the guards before it do not, with what it shows and writes down on its way.
TEST_F(TrainingMachineTest, EveryTransitionOfTheTable) {
  using Key = std::pair<ts::TrainingState, Guard>;
  const std::map<Key, std::vector<std::string>> shown = {
      {{ts::kInstruction, Guard::Always}, {"board", "bar: all", "next task"}},
      {{ts::kAnswering, Guard::TrainingTimeOverIdle}, {"time limit"}},
      {{ts::kAnswering, Guard::AnswerTimeOver}, {"sweep", "answering"}},
      {{ts::kSubmitted, Guard::ErrorsFramed}, {"judge", "judged wrong", "verdict wrong"}},
      {{ts::kSubmitted, Guard::Always}, {"judge", "judged wrong", "verdict wrong"}},
      {{ts::kJudgedFramed, Guard::AnswerRight}, {"task done"}},
      {{ts::kJudgedFramed, Guard::NoCorrectionLeft}, {}},
      {{ts::kJudgedFramed, Guard::Always}, {"retry after 2"}},
      {{ts::kJudgedPlain, Guard::AnswerRight}, {"task done"}},
      {{ts::kJudgedPlain, Guard::NoCorrectionLeft}, {}},
      {{ts::kJudgedPlain, Guard::Always}, {"retry after 3"}},
      {{ts::kRetry, Guard::Always}, {"correction"}},
      {{ts::kAnswerTimeOver, Guard::Always}, {"sweep off"}},
      {{ts::kFailed, Guard::Always}, {"feedback 4", "solution shown", "solution"}},
      {{ts::kShowingSolution, Guard::Always}, {"task done"}},
      {{ts::kTaskDone, Guard::TrainingTimeOver}, {"task finished", "time limit"}},
      {{ts::kTaskDone, Guard::LevelChangePending}, {"task finished", "level change N"}},
      {{ts::kTaskDone, Guard::Always}, {"task finished", "next task"}},
      {{ts::kLevelMessage, Guard::Always}, {"board off", "board", "next task"}},
      {{ts::kEnding, Guard::Always}, {"feedback 5", "close"}},
      {{ts::kTimeLimitReached, Guard::Always}, {"feedback 5", "close"}},
  };
  size_t seen = 0;
  for (const Transition& t : TrainingMachine::Transitions()) {
    SCOPED_TRACE("from " + std::to_string(t.from) + ", guard " +
                 std::to_string(static_cast<int>(t.guard)));
    const auto expected = shown.find({t.from, t.guard});
    ASSERT_NE(expected, shown.end()) << "a transition the window is not known to show";
    ++seen;
    // Every guard fails, but this one.
    screen = RecordingScreen();
    errorDetection = 0;
    correct = 0;
    corrections = 2;
    wrongAttempts = 0;
    shownAt = trainingStart = now.now = now.nowToTheMillisecond = kStart;
    pauseTime = 0.0;
    levelChangeCode = 0;
    endShown = false;
    soundPending = 0;
    Hold(t.guard);
    state = t.from;
    countdown = 0;  // the last tick of a timed state; an untimed one leaves on any
    machine.Tick(now);

    EXPECT_EQ(state, t.to.value_or(t.from));
    if (t.to.has_value() && TrainingMachine::Length(*t.to, 1) >= 0) {
      EXPECT_EQ(countdown, TrainingMachine::Length(*t.to, 1));
    }
    EXPECT_EQ(screen.calls, expected->second);
  }
  EXPECT_EQ(seen, shown.size()) << "a transition the table no longer has";
}

// The lifecycle of a task through the real guards: the states it passes, in order, until the
// next task begins or the training closes.
TEST_F(TrainingMachineTest, TasksPassTheirStatesInOrder) {
  struct Case {
    const char* name;
    std::function<void(TrainingMachineTest&)> set;
    bool submits;                 // the patient submits on the third second of each attempt
    std::vector<int32_t> states;  // each state entered, from the first answering on
  };
  const Case cases[] = {
      {"a right answer",
       [](TrainingMachineTest& t) { t.screen.verdict = true; },
       true,
       {ts::kSubmitted, ts::kJudgedPlain, ts::kTaskDone, ts::kAnswering}},
      {"wrong, corrected, wrong again: the solution",
       [](TrainingMachineTest& t) { t.corrections = 1; },
       true,
       {ts::kSubmitted, ts::kJudgedPlain, ts::kRetry, ts::kAnswering, ts::kSubmitted,
        ts::kJudgedPlain, ts::kFailed, ts::kShowingSolution, ts::kTaskDone, ts::kAnswering}},
      {"wrong without corrections, framed",
       [](TrainingMachineTest& t) {
         t.corrections = 0;
         t.errorDetection = 1;
       },
       true,
       {ts::kSubmitted, ts::kJudgedFramed, ts::kFailed, ts::kShowingSolution, ts::kTaskDone,
        ts::kAnswering}},
      {"the answer time runs out, then the level message",
       [](TrainingMachineTest& t) {
         t.reactionMinutes = 1;
         t.levelChangeCode = 'P';
       },
       false,
       {ts::kAnswerTimeOver, ts::kFailed, ts::kShowingSolution, ts::kTaskDone, ts::kLevelMessage,
        ts::kAnswering}},
      {"the training time runs out while an answer on the board is finished",
       [](TrainingMachineTest& t) {
         t.trainingMinutes = 1;
         t.trainingStart = kStart - Seconds(58);
         t.screen.answerOnBoard = true;
         t.screen.verdict = true;
       },
       true,
       {ts::kSubmitted, ts::kJudgedPlain, ts::kTaskDone, ts::kTimeLimitReached}},
      {"the training time runs out while nobody answers",
       [](TrainingMachineTest& t) {
         t.trainingMinutes = 1;
         t.trainingStart = kStart - Seconds(58);
       },
       false,
       {ts::kTimeLimitReached}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen = RecordingScreen();
    state = ts::kAnswering;
    correct = 0;
    wrongAttempts = 0;
    pauseTime = 0.0;
    levelChangeCode = 0;
    corrections = 2;
    errorDetection = 0;
    reactionMinutes = trainingMinutes = 1380;
    shownAt = trainingStart = now.now = kStart;
    endShown = false;
    c.set(*this);
    std::vector<int32_t> entered;
    int answeringTicks = 0;
    for (int tick = 0; tick < 200 && screen.Count("next task") == 0 && screen.Count("close") == 0;
         ++tick) {
      if (state == ts::kAnswering && ++answeringTicks == 3 && c.submits) {
        machine.Submit();
        entered.push_back(state);
      }
      const int32_t before = state;
      Tick();
      if (state == before) continue;
      entered.push_back(state);
      answeringTicks = 0;
    }
    EXPECT_EQ(entered, c.states);
  }
}

// The answer time and the training time, each with the paused time added; the training time is
// read on the clock's millisecond.
TEST_F(TrainingMachineTest, TimeLimitsCountThePausedTimeOut) {
  struct Case {
    const char* name;
    int reaction, training;     // minutes
    int taskPaused, allPaused;  // seconds
    int at;                     // seconds after the start of the task and of the training
    double msReadingLag;        // seconds the millisecond reading is behind the clock
    ts::TrainingState expected;
  };
  const Case cases[] = {
      {"answer time not over", 1, 1380, 0, 0, 59, 0, ts::kAnswering},
      {"answer time over", 1, 1380, 0, 0, 61, 0, ts::kAnswerTimeOver},
      {"answer time with a pause", 1, 1380, 10, 10, 69, 0, ts::kAnswering},
      {"answer time with a pause, over", 1, 1380, 10, 10, 71, 0, ts::kAnswerTimeOver},
      {"training time not over", 1380, 1, 0, 0, 59, 0, ts::kAnswering},
      {"training time over", 1380, 1, 0, 0, 61, 0, ts::kTimeLimitReached},
      {"training time with the training's pauses", 1380, 1, 0, 30, 89, 0, ts::kAnswering},
      {"training time with a task's feedback only", 1380, 1, 30, 0, 61, 0, ts::kTimeLimitReached},
      {"training time read on the millisecond", 1380, 1, 0, 0, 61, 2, ts::kAnswering},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen = RecordingScreen();
    state = ts::kAnswering;
    endShown = false;
    timeExceeded = 0;
    reactionMinutes = c.reaction;
    trainingMinutes = c.training;
    shownAt = trainingStart = kStart;
    pauseTime = Seconds(c.taskPaused);
    pauseTotal = Seconds(c.allPaused);
    now.now = kStart + Seconds(c.at);
    now.nowToTheMillisecond = now.now - c.msReadingLag / 86400.0;
    machine.Tick(now);
    EXPECT_EQ(state, c.expected);
    EXPECT_EQ(timeExceeded, c.expected == ts::kAnswerTimeOver ? 1 : 0);
    EXPECT_EQ(endShown, c.expected == ts::kTimeLimitReached);
  }
}

// A wrong answer is corrected while the corrections allowed last, and counts as a wrong attempt
// either way.
TEST_F(TrainingMachineTest, WrongAnswersUseTheCorrectionsAllowed) {
  struct Case {
    int corrections, wrongBefore;
    ts::TrainingState expected;
  };
  const Case cases[] = {{0, 0, ts::kFailed}, {1, 0, ts::kRetry},  {1, 1, ts::kFailed},
                        {2, 1, ts::kRetry},  {2, 2, ts::kFailed}, {-1, 0, ts::kFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.corrections) + " allowed, " + std::to_string(c.wrongBefore) +
                 " used");
    state = ts::kJudgedPlain;
    countdown = 0;
    correct = 0;
    corrections = c.corrections;
    wrongAttempts = c.wrongBefore;
    Tick();
    EXPECT_EQ(state, c.expected);
    EXPECT_EQ(wrongAttempts, c.wrongBefore + 1);
  }
}

// A state's cue plays once, on its first tick, and the time-over word shows on every tick but
// the last; the submitted answer is marked on every tick when errors are analysed.
TEST_F(TrainingMachineTest, CuesPlayOnceAndTickWorkRepeats) {
  shownAt = kStart - Seconds(6LL * 60);  // the answer time is over
  Tick();
  EXPECT_EQ(state, ts::kAnswerTimeOver);
  EXPECT_EQ(soundPending, 1);
  screen.calls.clear();
  Tick();
  Tick();
  Tick();  // the last: to Failed, its cue pending again
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"feedback 2", "cue time over", "feedback 2", "sweep off"}));
  EXPECT_EQ(state, ts::kFailed);
  EXPECT_EQ(soundPending, 1);
  screen.calls.clear();
  Tick();
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"cue right solution", "feedback 4",
                                                    "solution shown", "solution"}));

  screen = RecordingScreen();
  errorAnalysis = 1;
  state = ts::kRetry;
  countdown = 1;
  soundPending = 1;
  Tick();
  Tick();
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"cue please correct", "correction"}));

  screen.calls.clear();
  tempo = 1;
  machine.Submit();
  EXPECT_EQ(countdown, 1);
  Tick();
  Tick();
  EXPECT_EQ(screen.calls,
            (std::vector<std::string>{"mark", "mark", "judge", "judged wrong", "verdict wrong"}));
}

// Which seconds are paused time: the task's in every state of feedback and messages, the
// training's as well while paused; answering and a submitted answer count none.
TEST_F(TrainingMachineTest, PausedSecondsAreCountedByState) {
  for (ts::TrainingState s : kAllStates) {
    SCOPED_TRACE("state " + std::to_string(s));
    state = s;
    countdown = 5;
    endShown = false;
    pauseTime = pauseTotal = 0.0;
    Tick();
    const bool task = s != ts::kAnswering && s != ts::kSubmitted && s != ts::kTimeLimitReached;
    EXPECT_DOUBLE_EQ(pauseTime, task ? Seconds(1) : 0.0);
    EXPECT_DOUBLE_EQ(pauseTotal, s == ts::kPaused ? Seconds(1) : 0.0);
  }
}

// The states without a countdown, and a code without a meaning.
TEST_F(TrainingMachineTest, UntimedStatesAndUnknownCodes) {
  state = ts::kAnswering;
  countdown = 4;
  Tick();
  EXPECT_EQ(screen.calls, std::vector<std::string>{"answering"});
  screen.calls.clear();
  state = ts::kPaused;
  Tick();
  Tick();
  EXPECT_EQ(state, ts::kPaused);
  EXPECT_EQ(countdown, 4);
  EXPECT_TRUE(screen.calls.empty());
  for (int32_t code : {13, 14, 16, -1}) {
    state = code;
    pauseTime = 0.0;
    Tick();
    EXPECT_EQ(state, code);
    EXPECT_EQ(pauseTime, 0.0);
  }
  EXPECT_TRUE(screen.calls.empty());
}

}  // namespace
