// The training's state machine on its inputs: the Pause key, Esc, the window closing, and
// whether an answer may be built; and which tasks count however the training ends.

#include <string>
#include <vector>

#include "TrainingMachineFixture.h"

namespace {

// A task's answer counts once the training leaves the states its result is known in, whatever
// follows: the next task, the level message, the end of the training time, Esc, or the window
// closed. A task still open counts nothing, and none counts twice.
TEST_F(TrainingMachineTest, AKnownResultIsRecordedOnceHoweverTheTrainingGoesOn) {
  struct Case {
    ts::TrainingState state;
    bool right;     // the last verdict
    int wrongUsed;  // of the two corrections allowed
    bool known;
  };
  const Case cases[] = {
      {ts::kAnswering, false, 0, false},      {ts::kPaused, false, 0, false},
      {ts::kSubmitted, false, 0, false},      {ts::kJudgedFramed, true, 0, true},
      {ts::kJudgedPlain, true, 1, true},      {ts::kJudgedPlain, false, 1, false},
      {ts::kJudgedFramed, false, 2, true},    {ts::kRetry, false, 1, false},
      {ts::kAnswerTimeOver, false, 0, true},  {ts::kFailed, false, 2, true},
      {ts::kShowingSolution, false, 0, true}, {ts::kTaskDone, true, 0, true},
      {ts::kLevelMessage, true, 0, false},    {ts::kInstruction, false, 0, false},
      {ts::kEnding, false, 0, false},         {ts::kTimeLimitReached, true, 0, false},
  };
  for (const bool byEsc : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("state " + std::to_string(c.state) + (byEsc ? ", Esc" : ", closed"));
      screen = RecordingScreen();
      state = c.state;
      countdown = 3;
      endShown = c.state == ts::kTimeLimitReached;
      correct = c.right ? 1 : 0;
      wrongAttempts = c.wrongUsed;
      corrections = 2;
      pauses = 1;
      if (byEsc) {
        machine.Escape();
        machine.Escape();  // the second Esc closes at once
      } else {
        machine.Closing();
      }
      EXPECT_EQ(screen.Count("task finished"), c.known ? 1 : 0);
      // The recorded task's pauses are in its record; an open task keeps its own.
      EXPECT_EQ(pauses, c.known ? 0 : 1);
    }
  }
  // The ordinary way: recorded once, when the blank after the task ends.
  screen = RecordingScreen();
  state = ts::kTaskDone;
  countdown = 0;
  levelChangeCode = 'C';
  Tick();
  ASSERT_EQ(state, ts::kLevelMessage);
  machine.Escape();
  EXPECT_EQ(screen.Count("task finished"), 1);
}

// An answer is built and submitted only while answering, and not once the end is shown.
TEST_F(TrainingMachineTest, AnswersAreTakenOnlyWhileAnswering) {
  for (ts::TrainingState s : kAllStates) {
    for (bool ended : {false, true}) {
      state = s;
      endShown = ended;
      EXPECT_EQ(machine.TakesAnswers(), s == ts::kAnswering && !ended)
          << "state " << s << (ended ? ", end shown" : "");
    }
  }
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
      pauses = 0;
      endShown = ended;
      machine.Pause();
      if (ended || (s != ts::kAnswering && s != ts::kPaused)) {
        EXPECT_EQ(state, s);
        EXPECT_EQ(countdown, 6);
        EXPECT_EQ(pauses, 0);
        EXPECT_TRUE(screen.calls.empty());
      } else if (s == ts::kAnswering) {
        EXPECT_EQ(state, ts::kPaused);
        EXPECT_EQ(savedState, ts::kAnswering);
        EXPECT_EQ(savedCountdown, 3);
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(screen.calls, (std::vector<std::string>{"pause begun", "summary"}));
      } else {
        EXPECT_EQ(state, ts::kAnswering);
        EXPECT_EQ(countdown, 2);
        EXPECT_EQ(pauses, 0);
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
      correct = 0;  // a wrong verdict with corrections left: no result known in a verdict
      endShown = ended;
      machine.Escape();
      screen.calls.erase(std::remove(screen.calls.begin(), screen.calls.end(), "task finished"),
                         screen.calls.end());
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

}  // namespace
