#pragma once
// TrainingMachine: the one-second state machine that paces a training. Each state is a row of a
// table: its length in ticks (fixed, or divided by the tempo), whose pause time its seconds
// count towards, the work of each of its ticks and the work of its last one, which leads to the
// next state. The machine keeps its counters where the exercise state holds them (the engine
// ends a training by writing them too) and shows everything through a TrainingScreen.

#include <cstdint>

#include "training/model/TrainingScreen.h"
#include "codes/TrainingState.h"

// The counters the machine works on, held by the exercise state and the window.
struct TrainingRegisters {
  int32_t& state;
  int32_t& countdown;
  int32_t& savedState;      // the state a pause interrupted
  int32_t& savedCountdown;  // its countdown
  uint8_t& soundPending;    // the state's cue is still to be played
  bool& endShown;           // the end of the training is on the screen: no pause any more
  const int32_t& tempo;     // 1..3: the states measured by the tempo last 1/tempo as long
};

class TrainingMachine {
 public:
  TrainingMachine(TrainingRegisters registers, TrainingScreen& screen)
      : r_(registers), screen_(screen) {}

  // The length of a state in ticks at a tempo: how far its countdown starts above the end.
  // A state that ends on its first tick has length 0; states without a countdown have -1.
  static int Length(training_state::TrainingState state, int tempo);
  // Whether the state's seconds count as paused time of the task (and of the training).
  static bool CountsPauseTime(training_state::TrainingState state);
  static bool CountsTrainingPauseTime(training_state::TrainingState state);

  // One second of the training.
  void Tick();

  // --- input -------------------------------------------------------------------------------
  void Start();  // the instruction screen
  void Submit();
  void Pause();  // the Pause key: pauses an answer or resumes it
  void Escape();

  // --- transitions the window starts -------------------------------------------------------
  void BeginAnswerTimeOver();
  // "MINĄŁ CZAS TRENINGU".
  void BeginTimeLimitEnding();

  training_state::TrainingState State() const {
    return static_cast<training_state::TrainingState>(r_.state);
  }

 private:
  struct Row;
  static const Row* Find(int32_t state);
  void Enter(training_state::TrainingState state);

  // The work of the ticks (`exiting` on the last one).
  void AnsweringTick(bool exiting);
  void SubmittedTick(bool exiting);
  void AnswerTimeOverTick(bool exiting);
  void EndingTick(bool exiting);
  void RetryTick(bool exiting);
  void FailedTick(bool exiting);
  void LevelMessageTick(bool exiting);
  void PlayPendingCue(Cue cue);

  // The work of the last ticks.
  void JudgedExit();
  void TaskDoneExit();
  void JudgeAnswer();
  void EnterTaskDone();
  void AnswerTimeOverExit();
  void EndingExit();
  void RetryExit();
  void FailedExit();
  void InstructionExit();
  void TimeLimitExit();
  void LevelMessageExit();

  TrainingRegisters r_;
  TrainingScreen& screen_;
};
