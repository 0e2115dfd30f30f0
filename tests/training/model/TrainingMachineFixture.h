#pragma once
// The training's state machine alone: no toolkit, no engine. A recording screen stands for the
// window and for the engine's records; the fixture holds the counters and the settings as the
// window and the engine would, and ticks under a clock of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "training/model/Durations.h"
#include "training/model/TrainingMachine.h"

namespace ts = training_state;

// Writes down what the machine asks the window to show and the records to write; answers what
// the board holds as told.
class RecordingScreen : public TrainingScreen, public TrainingRecords {
 public:
  bool answerOnBoard = false;
  bool verdict = false;
  std::vector<std::string> calls;

  bool AnswerOnBoard() const override { return answerOnBoard; }
  bool JudgeAnswer() override {
    calls.emplace_back("judge");
    return verdict;
  }
  void ShowAnswering() override { calls.emplace_back("answering"); }
  void ShowFeedback(FeedbackKind kind) override {
    calls.push_back("feedback " + std::to_string(static_cast<int>(kind)));
  }
  void PlayCue(Cue cue) override {
    static const char* const kNames[] = {"none", "time over", "please correct", "right solution"};
    calls.push_back(std::string("cue ") + kNames[static_cast<int>(cue)]);
  }
  void MarkAnswers() override { calls.emplace_back("mark"); }
  void ShowVerdict(bool right) override {
    calls.push_back(right ? "verdict right" : "verdict wrong");
  }
  void ShowRetry(ts::TrainingState judgedIn) override {
    calls.push_back("retry after " + std::to_string(judgedIn));
  }
  void ShowCorrection() override { calls.emplace_back("correction"); }
  void ShowTaskDone() override { calls.emplace_back("task done"); }
  void ShowLevelChange(uint8_t code) override {
    calls.push_back(std::string("level change ") + static_cast<char>(code));
  }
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

  void AnswerJudged(bool right) override {
    calls.push_back(right ? "judged right" : "judged wrong");
  }
  void SolutionShown() override { calls.emplace_back("solution shown"); }
  void TaskFinished() override { calls.emplace_back("task finished"); }
  void PauseBegun() override { calls.emplace_back("pause begun"); }

  int Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

// A day and a bit after the epoch of the date-time values: any moment will do.
inline constexpr double kStart = 46000.5;

class TrainingMachineTest : public ::testing::Test {
 public:
  // The exercise state's counters, as a new task leaves them.
  int32_t state = ts::kAnswering;
  int32_t countdown = 0;
  int32_t savedState = 0;
  int32_t savedCountdown = 0;
  uint8_t soundPending = 0;
  uint8_t correct = 0;
  int32_t wrongAttempts = 0;
  int32_t timeExceeded = 0;
  int32_t pauses = 0;
  double pauseTime = 0.0;
  double shownAt = kStart;
  // The engine's.
  double trainingStart = kStart;
  double pauseTotal = 0.0;
  uint8_t levelChangeCode = 0;
  // The window's.
  bool endShown = false;
  int32_t tempo = 1;
  // The settings: time limits far away, two corrections, the plain separator line.
  int32_t trainingMinutes = 30;
  int32_t reactionMinutes = 5;
  int32_t corrections = 2;
  uint8_t errorDetection = 0;
  uint8_t errorAnalysis = 0;
  uint8_t levelChangeInfo = 1;

  TickTime now{kStart, kStart};
  RecordingScreen screen;
  TrainingMachine machine{{state, countdown, savedState, savedCountdown, soundPending, correct,
                           wrongAttempts, timeExceeded, pauses, pauseTime, shownAt, trainingStart,
                           pauseTotal, levelChangeCode, endShown, tempo},
                          {trainingMinutes, reactionMinutes, corrections, errorDetection,
                           errorAnalysis, levelChangeInfo},
                          screen,
                          screen};

  // One tick, a second after the last one.
  void Tick() {
    now.now += Seconds(1);
    now.nowToTheMillisecond = now.now;
    machine.Tick(now);
  }

  // Puts the machine in `entered` as its entry would, then ticks until the state changes (at
  // most 20 ticks); returns the ticks it took.
  int TicksUntilLeft(ts::TrainingState entered) {
    state = entered;
    countdown = TrainingMachine::Length(entered, tempo);
    int ticks = 0;
    while (state == entered && ticks < 20) {
      Tick();
      ++ticks;
    }
    return ticks;
  }

  // Makes a guard hold where the fixture's values make every guard fail.
  void Hold(Guard guard) {
    switch (guard) {
      case Guard::Always:
        break;
      case Guard::ErrorsFramed:
        errorDetection = 1;
        break;
      case Guard::AnswerRight:
        correct = 1;
        break;
      case Guard::NoCorrectionLeft:
        corrections = 0;
        break;
      case Guard::AnswerTimeOver:
        shownAt = kStart - Seconds(6LL * 60);
        break;
      case Guard::TrainingTimeOver:
      case Guard::TrainingTimeOverIdle:
        trainingStart = kStart - Seconds(31LL * 60);
        break;
      case Guard::LevelChangePending:
        levelChangeCode = 'N';
        break;
    }
  }
};

inline constexpr ts::TrainingState kAllStates[] = {
    ts::kAnswering, ts::kPaused,          ts::kJudgedFramed,     ts::kJudgedPlain, ts::kTaskDone,
    ts::kSubmitted, ts::kShowingSolution, ts::kAnswerTimeOver,   ts::kEnding,      ts::kRetry,
    ts::kFailed,    ts::kInstruction,     ts::kTimeLimitReached, ts::kLevelMessage};
