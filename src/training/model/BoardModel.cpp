// The board's work: the text moves every input is made of, the operations of the keys, the mouse
// and the control bar, judging by the texts, marking, the correction set-up and the solution.

#include "training/model/BoardModel.h"

#include <algorithm>

namespace {

// Answers are compared exactly after the white space (and any control character) around them is
// cut off.
std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (end > first && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(first, end - first);
}

bool SameAnswer(const std::string& placed, const std::string& expected) {
  return Trimmed(placed) == Trimmed(expected);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the board shows

int BoardModel::Fields() const { return std::clamp(r_.fieldCount, 1, 4); }

int BoardModel::FirstInColumn(int column, int32_t code) const {
  for (int row = 0; row < kRows; ++row)
    if (Code(column, row) == code) return row;
  return -1;
}

bool BoardModel::AnswerOnBoard() const {
  if (!pairs_) return Code(0, 1) >= kCodeMovableAnswer;
  for (int row = 0; row < kRows; ++row)
    if (Code(1, row) >= kCodeMovableAnswer) return true;
  return false;
}

int BoardModel::CursorCells() const {
  int count = 0;
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row) count += Code(column, row) == kCodeCursorAnswer;
  return count;
}

void BoardModel::SetCell(int column, int row, const std::string& text, bool shown, bool textShown) {
  BoardCell& cell = CellRef(column, row);
  cell.text = text;
  cell.shown = shown;
  cell.textShown = textShown;
  view_.CellChanged(column, row);
}

void BoardModel::ShowPanel(int column, int row, bool shown) {
  CellRef(column, row).shown = shown;
  view_.CellChanged(column, row);
}

void BoardModel::SetText(int column, int row, const std::string& text) {
  CellRef(column, row).text = text;
  view_.CellChanged(column, row);
}

// ---------------------------------------------------------------------------------------------
// A new task

void BoardModel::Reset() {
  PutCursor(0, 0, false);
  HideBigFrame();
  for (int column = 0; column < kColumns; ++column)
    for (int row = 0; row < kRows; ++row)
      SetCell(column, row, "Label" + std::to_string(column * kRows + row), true, true);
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
          code == kCodeFixedText || code == kCodeMovableAnswer || code == kCodeCursorAnswer;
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
  PutCursor(2, 0, true);
}

// ---------------------------------------------------------------------------------------------
// The cursor and the text moves

void BoardModel::PutCursor(int column, int row, bool visible) {
  r_.cursorColumn = column;
  r_.cursorRow = row;
  cursorShown_ = visible;
  view_.CursorChanged();
}

void BoardModel::HideCursor() {
  cursorShown_ = false;
  view_.CursorChanged();
}

// The answer under the cursor moves to the cell: the cell it leaves is hidden and reads "???".
void BoardModel::PairsMoveTo(int column, int row) {
  const std::string text = CellAt(r_.cursorColumn, r_.cursorRow).text;
  SetCell(column, row, text, true, true);
  SetCell(r_.cursorColumn, r_.cursorRow, kUnknownAnswer, false, false);
  PutCursor(column, row, true);
}

// The option in the slot moves to the cell: the slot stays and shows the dots again.
void BoardModel::SlotMoveTo(int column, int row) {
  const std::string text = CellAt(r_.cursorColumn, r_.cursorRow).text;
  SetCell(column, row, text, true, true);
  SetText(r_.cursorColumn, r_.cursorRow, kEmptySlot);
  PutCursor(column, row, true);
}

void BoardModel::RevealAndJump(int column, int row) {
  ShowPanel(column, row, true);
  PutCursor(column, row, true);
}

// The cell left holds a movable answer again, the one reached is under the cursor.
void BoardModel::CursorStep(int column, int row) {
  CodeAt(r_.cursorColumn, r_.cursorRow) = kCodeMovableAnswer;
  CodeAt(column, row) = kCodeCursorAnswer;
  PutCursor(column, row, true);
}

// ---------------------------------------------------------------------------------------------
// The board operations

void BoardModel::PlaceAnswer() {
  if (pairs_) {
    if (r_.cursorColumn != 2) return;
    const int row = FirstInColumn(1, kCodeEmptyPlace);
    if (row < 0) return;
    CodeAt(2, r_.cursorRow) = kCodeEmptyPlace;
    PairsMoveTo(1, row);
    CodeAt(1, row) = kCodeCursorAnswer;
    return;
  }
  if (CursorOnSlot() || r_.cursorColumn != 2) return;
  const int chosenRow = r_.cursorRow;
  const int free = FirstInColumn(2, kCodeEmptyPlace);
  if (free >= 0) {
    // The slot holds an option: it goes back to the free cell first.
    r_.cursorColumn = 0;
    r_.cursorRow = 1;
    PairsMoveTo(2, free);
    CodeAt(2, free) = kCodeMovableAnswer;
    r_.cursorColumn = 2;
    r_.cursorRow = chosenRow;
  }
  CodeAt(2, chosenRow) = kCodeEmptyPlace;
  PairsMoveTo(0, 1);
  CodeAt(0, 1) = kCodeCursorAnswer;
}

void BoardModel::TakeBack() {
  if (pairs_) {
    if (r_.cursorColumn != 1) return;
    const int row = FirstInColumn(2, kCodeEmptyPlace);
    if (row < 0) return;
    CodeAt(1, r_.cursorRow) = kCodeEmptyPlace;
    PairsMoveTo(2, row);
    CodeAt(2, row) = kCodeCursorAnswer;
    return;
  }
  if (!CursorOnSlot()) return;
  const int free = FirstInColumn(2, kCodeEmptyPlace);
  if (free < 0) return;
  SlotMoveTo(2, free);
  CodeAt(2, free) = kCodeCursorAnswer;
  CodeAt(0, 1) = kCodeFixedText;
}

void BoardModel::StepInColumn(int delta) {
  const int n = Fields();
  auto rowAt = [&](int i) { return ((r_.cursorRow + delta * i) % n + n) % n; };
  // On an answer place with places free, the answer itself moves to the next free place.
  if (r_.cursorColumn == 1 && FirstInColumn(1, kCodeEmptyPlace) >= 0) {
    for (int i = 1; i <= n; ++i) {
      const int row = rowAt(i);
      if (Code(1, row) != kCodeEmptyPlace) continue;
      CodeAt(1, r_.cursorRow) = kCodeEmptyPlace;
      PairsMoveTo(1, row);
      CodeAt(1, row) = kCodeCursorAnswer;
      return;
    }
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const int row = rowAt(i);
    const int32_t code = Code(r_.cursorColumn, row);
    if (code == kCodeMovableAnswer || code == kCodeCursorAnswer) {
      CursorStep(r_.cursorColumn, row);
      return;
    }
  }
}

void BoardModel::StepSideways(BoardDirection direction, bool mirrored) {
  const int column = r_.cursorColumn;
  // The direction in which the column numbers grow on the screen: leftwards when mirrored.
  const BoardDirection onward = mirrored ? BoardDirection::Left : BoardDirection::Right;
  int target = -1;
  if (direction == onward && column < 2) target = column + 1;
  if (direction != onward && column == 2) target = column - 1;
  if (target < 0 || FirstInColumn(target, kCodeMovableAnswer) < 0) return;
  for (int i = 1; i <= kRows; ++i) {
    const int row = (r_.cursorRow + i) % kRows;
    if (Code(target, row) == kCodeMovableAnswer) {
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
  if (FirstInColumn(2, kCodeEmptyPlace) < 0) return;  // the slot is empty
  if (CursorOnSlot()) {
    const int row = FirstInColumn(2, kCodeMovableAnswer);
    if (row >= 0) CursorStep(2, row);
  } else if (r_.cursorColumn == 2) {
    CursorStep(0, 1);
  }
}

void BoardModel::PressText(int column, int row, bool leftButton) {
  r_.clickColumn = column;
  r_.clickRow = row;
  // Any button on the slot's text places the selected option.
  if (!pairs_ && column == 0 && row == 1) PlaceAnswer();
  if (!leftButton) return;
  if (Code(column, row) == kCodeMovableAnswer) {
    // The answer is selected.
    CodeAt(r_.cursorColumn, r_.cursorRow) = kCodeMovableAnswer;
    RevealAndJump(column, row);
    CodeAt(column, row) = kCodeCursorAnswer;
  } else if (Code(column, row) == kCodeFixedText && Code(1, row) == kCodeEmptyPlace) {
    // The selected answer goes next to the expression pressed.
    CodeAt(r_.cursorColumn, r_.cursorRow) = kCodeEmptyPlace;
    PairsMoveTo(1, row);
    CodeAt(1, row) = kCodeCursorAnswer;
  }
}

void BoardModel::PressPanel(int column, int row) {
  r_.clickColumn = column;
  r_.clickRow = row;
  if (pairs_) {
    if (Code(column, row) != kCodeEmptyPlace) return;
    if (column == 2 && r_.cursorColumn == 2) return;
    CodeAt(r_.cursorColumn, r_.cursorRow) = kCodeEmptyPlace;
    PairsMoveTo(column, row);
    CodeAt(column, row) = kCodeCursorAnswer;
    return;
  }
  // Four options: the option in the slot goes back to the free cell of the options that was
  // pressed. Cells this category does not use (hidden under their catchers) take nothing.
  if (!CursorOnSlot()) return;
  if (column != 2 || Code(column, row) != kCodeEmptyPlace) return;
  SlotMoveTo(column, row);
  CodeAt(0, 1) = kCodeFixedText;
  CodeAt(column, row) = kCodeCursorAnswer;
}

// ---------------------------------------------------------------------------------------------
// Judging, marking, the correction and the solution

bool BoardModel::CheckAnswer() {
  rowOk_.fill(true);
  if (!pairs_) return SameAnswer(CellAt(0, 1).text, r_.correctText);
  bool verdict = true;
  const int options = std::clamp(r_.optionCount, 0, 4);
  for (int row = 0; row < options; ++row) {
    if (!SameAnswer(CellAt(1, row).text, r_.pairAnswers[static_cast<size_t>(row)])) {
      rowOk_[static_cast<size_t>(row)] = false;
      verdict = false;
    }
  }
  return verdict;
}

void BoardModel::ShowVerdict(bool right) {
  LightBigFrame(right ? BigFrameInk::Right : BigFrameInk::Wrong);
}

void BoardModel::MarkAnswers() {
  const bool verdict = CheckAnswer();
  if (!pairs_) {
    if (Code(0, 1) == kCodeFixedText) SetText(0, 1, kUnknownAnswer);
    SetAnswerFrame(0, 1, true, verdict ? FrameMark::Right : FrameMark::Wrong);
    return;
  }
  const int options = std::clamp(r_.optionCount, 0, 4);
  for (int row = 0; row < options; ++row) {
    if (Code(1, row) == kCodeEmptyPlace) SetCell(1, row, kUnknownAnswer, true, true);
    SetAnswerFrame(1, row, true, RowOk(row) ? FrameMark::Right : FrameMark::Wrong);
  }
}

void BoardModel::ClearWrongAnswers() {
  if (pairs_) {
    const int options = std::clamp(r_.optionCount, 0, 4);
    for (int row = 0; row < options; ++row) {
      if (RowOk(row)) {
        CodeAt(1, row) = kCodeMovableAnswer;
      } else if (CellAt(1, row).text == kUnknownAnswer) {
        ShowPanel(1, row, false);
      } else {
        r_.cursorColumn = 1;
        r_.cursorRow = row;
        TakeBack();
      }
    }
    // The first answer left in the answers' column is under the cursor.
    bool first = true;
    for (int row = 0; row < kRows; ++row) {
      if (!CellAt(2, row).shown) continue;
      CodeAt(2, row) = first ? kCodeCursorAnswer : kCodeMovableAnswer;
      if (first) PutCursor(2, row, true);
      first = false;
    }
    return;
  }
  const std::string slot = CellAt(0, 1).text;
  if (slot == kEmptySlot || slot == kUnknownAnswer) {
    SetText(0, 1, kEmptySlot);
    RevealAndJump(r_.cursorColumn, r_.cursorRow);
    return;
  }
  r_.cursorColumn = 0;
  r_.cursorRow = 1;
  for (int row = 0; row < kRows; ++row)
    if (Code(2, row) == kCodeCursorAnswer) CodeAt(2, row) = kCodeMovableAnswer;
  TakeBack();
}

void BoardModel::SetUpCorrection(bool analysed) {
  if (analysed) {
    ClearWrongAnswers();
    return;
  }
  // The answer stays as it was; the cursor comes back on the cell it is on.
  if (pairs_) {
    int column = 1;
    int row = FirstInColumn(1, kCodeCursorAnswer);
    if (row < 0) {
      column = 2;
      row = FirstInColumn(2, kCodeCursorAnswer);
    }
    if (row >= 0) RevealAndJump(column, row);
    return;
  }
  const int row = FirstInColumn(2, kCodeCursorAnswer);
  if (row >= 0) {
    RevealAndJump(2, row);
  } else if (Code(0, 1) == kCodeCursorAnswer) {
    RevealAndJump(0, 1);
  }
}

void BoardModel::ShowSolution(bool analysed, bool framed) {
  if (pairs_) {
    // Every place shows its right answer, and the answers' column goes.
    const int fields = std::clamp(r_.fieldCount, 0, 4);
    for (int row = 0; row < fields; ++row) {
      SetCell(1, row, r_.pairAnswers[static_cast<size_t>(row)], true, true);
      ShowPanel(2, row, false);
    }
  } else {
    if (Code(0, 1) == kCodeMovableAnswer || Code(0, 1) == kCodeCursorAnswer) {
      r_.cursorColumn = 0;
      r_.cursorRow = 1;
      TakeBack();
    }
    HideCursor();
    SetText(0, 1, r_.correctText);
    for (int row = 0; row < kRows; ++row) SetCell(2, row, CellAt(2, row).text, true, true);
    HideAnswerFrames();
  }
  MarkSolution(analysed, framed);
}

void BoardModel::MarkSolution(bool analysed, bool framed) {
  bigFrame_.ink = BigFrameInk::Right;
  view_.BigFrameChanged();
  if (pairs_) {
    const int fields = std::clamp(r_.fieldCount, 0, 4);
    for (int row = 0; row < fields; ++row) {
      if (SameAnswer(CellAt(1, row).text, r_.pairAnswers[static_cast<size_t>(row)]) && analysed)
        SetAnswerFrame(1, row, true, FrameMark::Right);
      ShowPanel(1, row, true);
    }
  } else {
    for (int row = 0; row < kRows; ++row)
      if (SameAnswer(CellAt(2, row).text, r_.correctText))
        SetAnswerFrame(2, row, true, FrameMark::Right);
  }
  if (framed) LightBigFrame(BigFrameInk::Right);
}

// ---------------------------------------------------------------------------------------------
// The frames

void BoardModel::SetAnswerFrame(int column, int row, bool lit, FrameMark mark) {
  if (column == 1 || column == 2 || !pairs_) {
    framesColumn_ = column;
    for (AnswerFrame& frame : frames_) frame.wide = true;
  }
  if (row >= 0 && row < kRows) {
    AnswerFrame& frame = frames_[static_cast<size_t>(row)];
    if (!lit) {
      frame.mark = FrameMark::Plain;
      frame.wide = false;
    } else if (mark == FrameMark::Plain || mark == FrameMark::Right || mark == FrameMark::Wrong) {
      frame.mark = mark;  // another mark leaves the pen as it is
    }
    frame.shown = true;
  }
  view_.AnswerFramesChanged();
}

void BoardModel::RestAnswerFrames() {
  for (int row = 0; row < kRows; ++row) {
    SetAnswerFrame(2, row, false, FrameMark::Plain);
    frames_[static_cast<size_t>(row)].shown = false;
  }
  view_.AnswerFramesChanged();
}

void BoardModel::HideAnswerFrames() {
  for (AnswerFrame& frame : frames_) frame.shown = false;
  view_.AnswerFramesChanged();
}

void BoardModel::ParkAnswerFrames() {
  framesColumn_ = 2;
  HideAnswerFrames();
}

void BoardModel::LightBigFrame(BigFrameInk ink) {
  bigFrame_.ink = ink;
  bigFrame_.shown = true;
  view_.BigFrameChanged();
}

void BoardModel::HideBigFrame() {
  bigFrame_.shown = false;
  view_.BigFrameChanged();
}
