#pragma once
// The answer record of one finished task. The exercise window fills one from the exercise
// state when a task ends and appends it to the engine's answer list of the current block.

#include <cstdint>

#include "ui/DateTime.h"

struct CWyniki {
  int32_t pauses = 0;
  int32_t wrongAttempts = 0;     // limited to the allowed number of corrections
  TDateTime pauseTime = 0.0;     // time of the task not counted as answering time
  TDateTime reactionTime = 0.0;  // (finish - shown) - pauseTime
  uint8_t correct = 0;           // 1 when the task was finally answered correctly
  int32_t timeExceeded = 0;      // 1 when the answer time ran out
  int32_t taskLevel = 0;         // 1-based level the task was drawn from
  int32_t soundRepeats = 0;      // always 0 in this exercise
};
