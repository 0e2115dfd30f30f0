#pragma once
// The codes of the board's cells as the exercise state (`cellState`) holds them: the engine
// writes them when it draws a task, the board model changes them as the patient answers. They
// live below both, so that each code has one definition.

#include <cstdint>

enum CellCode : int32_t {
  kCellUnused = -2,        // not in use: hidden
  kCellFixedText = -1,     // an expression; in a four-options task also the empty slot
  kCellEmptyPlace = 0,     // a place an answer can be put in
  kCellMovableAnswer = 1,  // an answer that can be moved
  kCellCursorAnswer = 2,   // the answer under the cursor
};
