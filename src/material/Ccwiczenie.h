#pragma once
// The exercise state: the task on the board, drawn by the engine, and the working fields the
// exercise window keeps while the patient answers it.

#include <array>
#include <cstdint>
#include <string>

#include "codes/CellCode.h"
#include "codes/TrainingState.h"
#include "ui/DateTime.h"

class CCwiczenie {
 public:
  CCwiczenie() { Reset(); }

  // Gives every field its reset value. The two pair lists keep what the last four-pairs task
  // left in them: only the four-pairs drawing writes them.
  void Reset();

  std::string expression;                      // four options: the expression
  std::array<std::string, 4> pairExpressions;  // four pairs, in drawing order
  std::array<std::string, 4> answers;          // texts of the four answer fields
  std::string correctText;                     // four options: the correct option's text
  std::array<std::string, 4> pairAnswers;      // pairAnswers[j] belongs to pairExpressions[j]
  int32_t fieldCount = 0;
  int32_t optionCount = 0;
  int32_t cellState[3][4] = {};  // [column 0..2][row 0..3], a CellCode each
  int32_t cursorColumn = 2;
  int32_t cursorRow = 0;
  int32_t clickColumn = 0;
  int32_t clickRow = 0;
  int32_t visibleAnswers = 0;
  int32_t pairCount = 4;
  int32_t drawnIndex = -1;
  std::array<int32_t, 4> pairDrawnIndex = {-1, -1, -1, -1};
  int32_t countdown = 0;
  TDateTime pauseTime = 0.0;
  // The full date and time (Now()) when the task or its current correction attempt was shown,
  // so that a task that runs over midnight still measures right: subtract it from Now().
  TDateTime shownAt = 0.0;
  int32_t state = 0;  // a training_state::TrainingState
  uint8_t correct = 0;
  int32_t pauses = 0;
  int32_t savedState = 0;
  int32_t savedCountdown = 0;
  int32_t timeExceeded = 0;
  uint8_t soundPending = 0;
  int32_t wrongAttempts = 0;
  int32_t sweepTicks = 0;
};
