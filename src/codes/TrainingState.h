#pragma once
// The codes of the training's states as the exercise state (`state`) holds them. The numbers
// are fixed: the engine writes kEnding itself when the material runs out, and the results and
// the tests read them. 13 and 14 mean nothing; a tick in such a state does nothing.
//
// They live below the engine and the training's model, which both write them, so that each
// code has one definition.

#include <cstdint>

namespace training_state {

enum TrainingState : int32_t {
  kAnswering = 0,
  kPaused = 1,
  kJudgedFramed = 2,
  kJudgedPlain = 3,
  kTaskDone = 4,
  kSubmitted = 5,
  kShowingSolution = 6,
  kAnswerTimeOver = 7,
  kEnding = 8,
  kRetry = 9,
  kFailed = 10,
  kInstruction = 11,
  kTimeLimitReached = 12,
  kLevelMessage = 15,
};

// The ticks a message of the end of the training (and the level message) stays at tempo 1
// above its last one. The states divide it by the tempo; the engine's own end of a training
// (the material is used up) keeps it whole.
inline constexpr int32_t kMessageTicks = 7;

}  // namespace training_state
