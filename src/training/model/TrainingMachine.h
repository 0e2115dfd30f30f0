#pragma once
// TrainingMachine: the one-second state machine that paces a training, and the training's rules.
// Two tables hold it (TrainingMachine.cpp): the states, with their length in ticks (fixed, or
// divided by the tempo), whose pause time their seconds count towards, the work of each tick,
// the cue they play and whether the task's result is known in them; and the transitions, each
// from a state to the next under a guard, with the step shown on the way. A state with a
// countdown leaves on its last tick by the first of its transitions whose guard holds; a state
// without one leaves on any tick a guard holds. The guards are the rules: the answer time and
// the training time run out, a wrong answer uses up the corrections, the level moved.
//
// The machine keeps its counters where the exercise state, the engine and the window hold them
// (the engine ends a training by writing them too), shows everything through a TrainingScreen
// and writes down what the results count through TrainingRecords.

#include <cstdint>
#include <optional>
#include <span>

#include "codes/TrainingState.h"
#include "training/model/TrainingRecords.h"
#include "training/model/TrainingScreen.h"

// The counters the machine works on. Times are days, as the exercise state counts them.
struct TrainingRegisters {
  // The exercise state's, for the task on the board.
  int32_t& state;
  int32_t& countdown;
  int32_t& savedState;      // the state a pause interrupted
  int32_t& savedCountdown;  // its countdown
  uint8_t& soundPending;    // the state's cue is still to be played
  uint8_t& correct;         // the verdict of the last judged answer
  int32_t& wrongAttempts;
  int32_t& timeExceeded;  // 1 once the answer time ran out
  int32_t& pauses;        // pauses taken during the task and not yet recorded
  double& pauseTime;      // the task's time that is not answering (pauses, feedback, messages)
  double& shownAt;        // when the task, or its correction, began
  // The training's, which the engine keeps.
  const double& trainingStart;
  double& pauseTotal;        // the paused time of the whole training
  uint8_t& levelChangeCode;  // 0, or the level change still to be told
  // The window's.
  bool& endShown;        // the end of the training is on the screen: no pause any more
  const int32_t& tempo;  // 1..3: the states measured by the tempo last 1/tempo as long
};

// The settings the rules read, as the settings record holds them.
struct TrainingSettings {
  const int32_t& trainingMinutes;
  const int32_t& reactionMinutes;  // the answer time
  const int32_t& corrections;      // wrong answers allowed a correction
  const uint8_t& errorDetection;   // the verdict is shown by the big frame
  const uint8_t& errorAnalysis;    // the rows are marked while the answer is judged
  const uint8_t& levelChangeInfo;  // a level change is told
};

// The clock at a tick: as it reads, and rounded to its millisecond, which the end of the
// training time is measured against.
struct TickTime {
  double now;
  double nowToTheMillisecond;
};

// What a transition waits for.
enum class Guard {
  Always,
  ErrorsFramed,          // error detection is on
  AnswerRight,           // the last judged answer was right
  NoCorrectionLeft,      // the wrong answer just judged uses up the corrections allowed
  AnswerTimeOver,        // the answer time, with the task's paused time added, has run out
  TrainingTimeOver,      // the training time, with the training's paused time added, is over
  TrainingTimeOverIdle,  // the same, and nothing of an answer is on the board
  LevelChangePending,    // the level moved and the settings ask to tell it
};

// One row of the transition table, as the tests and the documentation read it.
struct Transition {
  training_state::TrainingState from;
  Guard guard;
  // The next state; none where the training closes in the state it is in.
  std::optional<training_state::TrainingState> to;
};

class TrainingMachine {
 public:
  TrainingMachine(TrainingRegisters registers, TrainingSettings settings, TrainingScreen& screen,
                  TrainingRecords& records)
      : r_(registers), settings_(settings), screen_(screen), records_(records) {}

  // The length of a state in ticks at a tempo: how far its countdown starts above the end.
  // A state that ends on its first tick has length 0; states without a countdown have -1.
  static int Length(training_state::TrainingState state, int tempo);
  // Every transition that a tick can take, in the order their guards are tried.
  static std::span<const Transition> Transitions();

  // One second of the training.
  void Tick(TickTime time);

  // --- input ---------------------------------------------------------------------------------
  void Start();  // the instruction screen
  // Whether the patient's input may build and submit an answer now.
  bool TakesAnswers() const;
  void Submit();
  void Pause();  // the Pause key: pauses an answer or resumes it
  void Escape();
  // The window closes, whatever the state: a task whose result is known is still recorded.
  void Closing();

  training_state::TrainingState State() const {
    return static_cast<training_state::TrainingState>(r_.state);
  }

 private:
  struct StateRow;
  struct TransitionRow;
  enum class Step;
  static const StateRow* Find(int32_t state);
  static std::span<const TransitionRow> TransitionRows();
  bool Holds(Guard guard, TickTime time) const;
  bool ResultKnown() const;
  // Leaves the state for `to` (none: stays) and does the step: a result known in the state
  // left and not in the next is recorded first.
  void Take(std::optional<training_state::TrainingState> to, Step step, TickTime time);
  void RecordResult();
  void Enter(training_state::TrainingState state);
  void DoStep(Step step, training_state::TrainingState left, TickTime time);
  void DoTickWork(const StateRow& row, bool last);
  void CountPausedSecond(const StateRow& row);

  TrainingRegisters r_;
  TrainingSettings settings_;
  TrainingScreen& screen_;
  TrainingRecords& records_;
};
