/*
 * Puts the task texts, board cells, cursor and counters of the exercise state back to their
 * starting values.
 */
#include "material/Ccwiczenie.h"

void CCwiczenie::Reset() {
  expression.clear();
  for (std::string& answer : answers) answer.clear();
  correctText.clear();
  fieldCount = 0;
  optionCount = 0;
  for (auto& column : cellState) {
    for (int32_t& cell : column) cell = kCellUnused;
  }
  cursorColumn = 2;
  cursorRow = 0;
  clickColumn = 0;
  clickRow = 0;
  visibleAnswers = 0;
  pairCount = 4;
  drawnIndex = -1;
  pairDrawnIndex = {-1, -1, -1, -1};
  countdown = 0;
  pauseTime = 0.0;
  // Now(), not the header's 0.0, so time measured from a fresh or reset state starts near zero.
  shownAt = Now();
  state = 0;
  correct = 0;
  pauses = 0;
  savedState = 0;
  savedCountdown = 0;
  timeExceeded = 0;
  soundPending = 0;
  wrongAttempts = 0;
  sweepTicks = 0;
}
