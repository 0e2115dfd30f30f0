#pragma once
// TrainingScreen: what the training's state machine asks of the window. The machine decides
// when a state begins and ends; the screen knows the settings, the clock, the board and the
// widgets, answers the few questions a transition depends on and shows what a state shows.

#include "training/model/FeedbackKind.h"
#include "codes/TrainingState.h"

// The spoken feedback that a state plays once, to its end.
enum class Cue { TimeOver, PleaseCorrect, RightSolution };

// Whose pause time a second of a state counts towards: the task's alone, or the training's too.
enum class PausedSecond { Task, TaskAndTraining };

// Which of the control bar's controls come back: all of them, or only those the window did not
// hide itself (the answer buttons stay as the task left them).
enum class BarControls { All, NotHidden };

class TrainingScreen {
 public:
  virtual ~TrainingScreen() = default;

  // --- what the transitions depend on ----------------------------------------------------
  // Error detection: the verdict is shown by the big frame, and a wrong answer keeps it lit.
  virtual bool ErrorsFramed() const = 0;
  // Error analysis: the rows are marked while the answer is judged.
  virtual bool ErrorsAnalysed() const = 0;
  // The verdict of the last judged answer.
  virtual bool AnswerRight() const = 0;
  // Counts a wrong answer; whether a correction is still allowed after it.
  virtual bool CountWrongAttempt() = 0;
  // Whether the training time (with the paused time added) is over.
  virtual bool TrainingTimeOver() const = 0;
  // Whether a level change is waiting to be told (the setting is on and the level moved).
  virtual bool LevelChangePending() const = 0;

  // --- the work of a tick ------------------------------------------------------------------
  // Answering: the time limits, the clock and the readouts.
  virtual void AnsweringTick() = 0;
  virtual void CountPausedSecond(PausedSecond whose) = 0;
  virtual void ShowFeedback(FeedbackKind kind) = 0;
  virtual void PlayCue(Cue cue) = 0;
  virtual void MarkAnswers() = 0;

  // --- what a state shows when it begins ---------------------------------------------------
  // Judges the answer on the board and shows the verdict (frame, feedback word, sound).
  virtual void Judge() = 0;
  virtual void ShowRetry(training_state::TrainingState judgedIn) = 0;
  // The answer is open again for its correction.
  virtual void ShowCorrection() = 0;
  virtual void ShowTaskDone() = 0;
  // The finished task's answer goes into the block.
  virtual void RecordAnswer() = 0;
  virtual void ShowLevelChange() = 0;
  virtual void ShowTimeLimitEnding() = 0;
  virtual void ShowEnding() = 0;
  virtual void StartClockSweep() = 0;
  virtual void StopClockSweep() = 0;
  virtual void ShowSolution() = 0;
  virtual void ShowPauseSummary() = 0;
  virtual void HidePauseSummary() = 0;
  virtual void ShowBoard() = 0;
  virtual void HideBoard() = 0;
  virtual void RestoreBarControls(BarControls which) = 0;
  virtual void StartNextTask() = 0;
  virtual void CloseTraining() = 0;
};
