#pragma once
// TrainingScreen: what the training's state machine asks the window to show. The machine keeps
// the rules (when a state begins and ends, the time limits, the corrections, what a task
// counts); the screen knows the board, the control bar, the sounds and the messages, shows what
// a state shows and changes nothing the rules read. Its one question is what the board holds.

#include <cstdint>

#include "codes/TrainingState.h"
#include "training/model/FeedbackKind.h"

// The spoken feedback that a state plays once, to its end.
enum class Cue { None, TimeOver, PleaseCorrect, RightSolution };

// Which of the control bar's controls come back: all of them, or only those the window did not
// hide itself (the answer buttons stay as the task left them).
enum class BarControls { All, NotHidden };

class TrainingScreen {
 public:
  virtual ~TrainingScreen() = default;

  // --- what the board holds ------------------------------------------------------------------
  // Whether the patient has put something of an answer on the board.
  virtual bool AnswerOnBoard() const = 0;
  // Judges the answer on the board by its texts; the verdict, right or wrong. Shows nothing.
  virtual bool JudgeAnswer() = 0;

  // --- what a tick shows ---------------------------------------------------------------------
  // A second of answering: the clock and the readouts.
  virtual void ShowAnswering() = 0;
  virtual void ShowFeedback(FeedbackKind kind) = 0;
  virtual void PlayCue(Cue cue) = 0;
  // The rows of the submitted answer marked by their verdicts.
  virtual void MarkAnswers() = 0;

  // --- what a state shows when it begins -----------------------------------------------------
  // The verdict of the answer just judged: the big frame, the feedback word, the signal sound.
  virtual void ShowVerdict(bool right) = 0;
  virtual void ShowRetry(training_state::TrainingState judgedIn) = 0;
  // The answer is open again for its correction.
  virtual void ShowCorrection() = 0;
  virtual void ShowTaskDone() = 0;
  // The level moved: `code` is the engine's level change ('C' kept, 'N' higher, 'P' lower).
  virtual void ShowLevelChange(uint8_t code) = 0;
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
  // The next task drawn and put on the board; the engine may end the training instead.
  virtual void StartNextTask() = 0;
  virtual void CloseTraining() = 0;
};
