// The board's cells and cursor: what the board shows, a new task, the text moves every input is
// made of, and the operations of the keys, the mouse and the control bar. Judging and the frames
// are in BoardJudging.cpp.

#include "training/model/BoardModel.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// What the board shows

int BoardModel::Fields() const { return std::clamp(r_.fieldCount, 1, 4); }

int BoardModel::FirstInColumn(int column, int32_t code) const {
  for (int row = 0; row < kRows; ++row)
    if (Code(column, row) == code) return row;
  return -1;
}

bool BoardModel::AnswerOnBoard() const {
  if (!pairs_) return Code(0, 1) >= kCellMovableAnswer;
  for (int row = 0; row < kRows; ++row)
    if (Code(1, row) >= kCellMovableAnswer) return true;
  return false;
}

int BoardModel::CursorCells() const {
  int count = 0;
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) count += Code(column, row) == kCellCursorAnswer;
  return count;
}

void BoardModel::SetCell(int column, int row, const std::string& text, Visibility visibility) {
  BoardCell& cell = CellRef(column, row);
  cell.text = text;
  cell.shown = visibility == Visibility::Shown;
  cell.textShown = cell.shown;
  view_.CellChanged(column, row);
}

void BoardModel::ShowPanel(int column, int row, Visibility visibility) {
  CellRef(column, row).shown = visibility == Visibility::Shown;
  view_.CellChanged(column, row);
}

void BoardModel::SetText(int column, int row, const std::string& text) {
  CellRef(column, row).text = text;
  view_.CellChanged(column, row);
}

// ---------------------------------------------------------------------------------------------
// A new task

void BoardModel::Reset() {
  PutCursor(0, 0, Visibility::Hidden);
  HideBigFrame();
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row)
      SetCell(column, row, "Label" + std::to_string(column * kRows + row), Visibility::Shown);
  LightBigFrame(BigFrameInk::Answering);
}

void BoardModel::LoadTask(const std::array<std::string, 4>& placed) {
  for (BoardCell& cell : cells_) cell.shown = false;
  const int fields = std::clamp(r_.fieldCount, 0, 4);
  const int options = std::clamp(r_.optionCount, 0, 4);
  for (int row = 0; row < fields; ++row)
    CellRef(0, row).text = pairs_ ? r_.pairExpressions[static_cast<size_t>(row)] : r_.expression;
  for (int row = 0; row < options; ++row)
    CellRef(2, row).text = r_.answers[static_cast<size_t>(row)];
  if (!pairs_) CellRef(0, 1).text = kEmptySlot;
  // The codes the drawing gave say which cells are seen: the expressions and the answers (and
  // the slot); the empty places and the cells not in use stay hidden.
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      const int32_t code = Code(column, row);
      const bool shown =
          code == kCellFixedText || code == kCellMovableAnswer || code == kCellCursorAnswer;
      CellRef(column, row).shown = shown;
      CellRef(column, row).textShown = shown;
    }
  }
  for (int row = 0; row < fields; ++row) CellRef(2, row).text = placed[static_cast<size_t>(row)];
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) view_.CellChanged(column, row);
}

void BoardModel::BeginAnswer() {
  rowOk_.fill(false);
  RestAnswerFrames();
  PutCursor(2, 0, Visibility::Shown);
}

// ---------------------------------------------------------------------------------------------
// The cursor and the text moves

void BoardModel::PutCursor(int column, int row, Visibility visibility) {
  r_.cursorColumn = column;
  r_.cursorRow = row;
  cursorShown_ = visibility == Visibility::Shown;
  view_.CursorChanged();
}

void BoardModel::HideCursor() {
  cursorShown_ = false;
  view_.CursorChanged();
}

// The answer under the cursor moves to the cell: the cell it leaves is hidden and reads "???".
void BoardModel::PairsMoveTo(int column, int row) {
  const std::string text = CellAt(r_.cursorColumn, r_.cursorRow).text;
  SetCell(column, row, text, Visibility::Shown);
  SetCell(r_.cursorColumn, r_.cursorRow, kUnknownAnswer, Visibility::Hidden);
  PutCursor(column, row, Visibility::Shown);
}

// The option in the slot moves to the cell: the slot stays and shows the dots again.
void BoardModel::SlotMoveTo(int column, int row) {
  const std::string text = CellAt(r_.cursorColumn, r_.cursorRow).text;
  SetCell(column, row, text, Visibility::Shown);
  SetText(r_.cursorColumn, r_.cursorRow, kEmptySlot);
  PutCursor(column, row, Visibility::Shown);
}

void BoardModel::RevealAndJump(int column, int row) {
  ShowPanel(column, row, Visibility::Shown);
  PutCursor(column, row, Visibility::Shown);
}

// The answer under the cursor moves with it: the cell it leaves is an empty place again.
void BoardModel::MoveAnswerTo(int column, int row) {
  CodeAt(r_.cursorColumn, r_.cursorRow) = kCellEmptyPlace;
  PairsMoveTo(column, row);
  CodeAt(column, row) = kCellCursorAnswer;
}

// The answer under the cursor moves to the first free cell of the column, if there is one.
void BoardModel::MoveToFirstFreeIn(int column) {
  const int row = FirstInColumn(column, kCellEmptyPlace);
  if (row >= 0) MoveAnswerTo(column, row);
}

// The cell left holds a movable answer again, the one reached is under the cursor.
void BoardModel::CursorStep(int column, int row) {
  CodeAt(r_.cursorColumn, r_.cursorRow) = kCellMovableAnswer;
  CodeAt(column, row) = kCellCursorAnswer;
  PutCursor(column, row, Visibility::Shown);
}

// ---------------------------------------------------------------------------------------------
// The board operations

void BoardModel::PlaceAnswer() {
  if (pairs_) {
    if (r_.cursorColumn == 2) MoveToFirstFreeIn(1);
    return;
  }
  if (CursorOnSlot() || r_.cursorColumn != 2) return;
  const int chosenRow = r_.cursorRow;
  const int free = FirstInColumn(2, kCellEmptyPlace);
  if (free >= 0) {
    // The slot holds an option: it goes back to the free cell first.
    r_.cursorColumn = 0;
    r_.cursorRow = 1;
    PairsMoveTo(2, free);
    CodeAt(2, free) = kCellMovableAnswer;
    r_.cursorColumn = 2;
    r_.cursorRow = chosenRow;
  }
  MoveAnswerTo(0, 1);
}

void BoardModel::TakeBack() {
  if (pairs_) {
    if (r_.cursorColumn == 1) MoveToFirstFreeIn(2);
    return;
  }
  if (!CursorOnSlot()) return;
  const int free = FirstInColumn(2, kCellEmptyPlace);
  if (free < 0) return;
  SlotMoveTo(2, free);
  CodeAt(2, free) = kCellCursorAnswer;
  CodeAt(0, 1) = kCellFixedText;
}

void BoardModel::StepInColumn(int delta) {
  const int n = Fields();
  auto rowAt = [&](int i) { return ((r_.cursorRow + delta * i) % n + n) % n; };
  // On an answer place with places free, the answer itself moves to the next free place.
  if (r_.cursorColumn == 1 && FirstInColumn(1, kCellEmptyPlace) >= 0) {
    for (int i = 1; i <= n; ++i) {
      const int row = rowAt(i);
      if (Code(1, row) != kCellEmptyPlace) continue;
      MoveAnswerTo(1, row);
      return;
    }
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const int row = rowAt(i);
    const int32_t code = Code(r_.cursorColumn, row);
    if (code == kCellMovableAnswer || code == kCellCursorAnswer) {
      CursorStep(r_.cursorColumn, row);
      return;
    }
  }
}

void BoardModel::StepSideways(BoardDirection direction, BoardOrder order) {
  const int column = r_.cursorColumn;
  // The direction in which the column numbers grow on the screen: leftwards when mirrored.
  const BoardDirection onward =
      order == BoardOrder::Mirrored ? BoardDirection::Left : BoardDirection::Right;
  int target = -1;
  if (direction == onward && column < 2) target = column + 1;
  if (direction != onward && column == 2) target = column - 1;
  if (target < 0 || FirstInColumn(target, kCellMovableAnswer) < 0) return;
  for (int i = 1; i <= kRows; ++i) {
    const int row = (r_.cursorRow + i) % kRows;
    if (Code(target, row) == kCellMovableAnswer) {
      CursorStep(target, row);
      return;
    }
  }
}

void BoardModel::NextInColumn() {
  if (!pairs_ && CursorOnSlot()) return;
  const int n = Fields();
  for (int i = 1; i <= n; ++i) {
    const int row = (r_.cursorRow + i) % n;
    if (row == r_.cursorRow) return;
    if (CellAt(r_.cursorColumn, row).shown) {
      CursorStep(r_.cursorColumn, row);
      return;
    }
  }
}

void BoardModel::SwitchColumn() {
  if (pairs_) {
    if (r_.cursorColumn == 0) return;
    const int target = r_.cursorColumn == 1 ? 2 : 1;
    for (int row = 0; row < kRows; ++row) {
      if (CellAt(target, row).shown) {
        CursorStep(target, row);
        return;
      }
    }
    return;
  }
  if (FirstInColumn(2, kCellEmptyPlace) < 0) return;  // the slot is empty
  if (CursorOnSlot()) {
    const int row = FirstInColumn(2, kCellMovableAnswer);
    if (row >= 0) CursorStep(2, row);
  } else if (r_.cursorColumn == 2) {
    CursorStep(0, 1);
  }
}

void BoardModel::PressText(int column, int row, PressButton button) {
  r_.clickColumn = column;
  r_.clickRow = row;
  // Any button on the slot's text places the selected option.
  if (!pairs_ && column == 0 && row == 1) PlaceAnswer();
  if (button != PressButton::Left) return;
  if (Code(column, row) == kCellMovableAnswer) {
    // The answer is selected.
    CodeAt(r_.cursorColumn, r_.cursorRow) = kCellMovableAnswer;
    RevealAndJump(column, row);
    CodeAt(column, row) = kCellCursorAnswer;
  } else if (Code(column, row) == kCellFixedText && Code(1, row) == kCellEmptyPlace) {
    // The selected answer goes next to the expression pressed.
    MoveAnswerTo(1, row);
  }
}

void BoardModel::PressPanel(int column, int row) {
  r_.clickColumn = column;
  r_.clickRow = row;
  if (pairs_) {
    if (Code(column, row) != kCellEmptyPlace) return;
    if (column == 2 && r_.cursorColumn == 2) return;
    MoveAnswerTo(column, row);
    return;
  }
  // Four options: the option in the slot goes back to the free cell of the options that was
  // pressed. Cells this category does not use (hidden under their catchers) take nothing.
  if (!CursorOnSlot()) return;
  if (column != 2 || Code(column, row) != kCellEmptyPlace) return;
  SlotMoveTo(column, row);
  CodeAt(0, 1) = kCellFixedText;
  CodeAt(column, row) = kCellCursorAnswer;
}
