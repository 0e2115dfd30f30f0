// The board model's verdicts: judging an answer by its texts, marking the rows, the set-up of a
// correction, the solution, and the answer frames and the big frame that show them.

#include "training/model/BoardModel.h"

#include <algorithm>

namespace {

// Answers are compared exactly after the white space (and any control character) around them is
// cut off.
std::string Trimmed(const std::string& text) {
  // Text made of blanks alone comes out empty, as both ends meet. The unsigned casts matter: where
  // char is signed, Cp1250 letters above 127 would be negative and be cut off like blanks.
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
// Judging, marking, the correction and the solution

bool BoardModel::CheckAnswer() {
  // Rows past the options stay true. With the single slot all rows stay true even when the answer
  // is wrong, so there only the returned verdict tells.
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

std::vector<std::optional<std::string>> BoardModel::PlacedAnswers() const {
  const auto holdsAnswer = [](int32_t code) {
    return code == kCellMovableAnswer || code == kCellCursorAnswer;
  };
  std::vector<std::optional<std::string>> placed;
  if (!pairs_) {
    if (holdsAnswer(Code(0, 1))) {
      placed.emplace_back(Trimmed(CellAt(0, 1).text));
    } else {
      placed.emplace_back();
    }
    return placed;
  }
  const int options = std::clamp(r_.optionCount, 0, 4);
  for (int row = 0; row < options; ++row) {
    if (holdsAnswer(Code(1, row))) {
      placed.emplace_back(Trimmed(CellAt(1, row).text));
    } else {
      placed.emplace_back();
    }
  }
  return placed;
}

void BoardModel::ShowVerdict(bool right) {
  LightBigFrame(right ? BigFrameInk::Right : BigFrameInk::Wrong);
}

void BoardModel::MarkAnswers() {
  const bool verdict = CheckAnswer();
  if (!pairs_) {
    if (Code(0, 1) == kCellFixedText) SetText(0, 1, kUnknownAnswer);
    SetAnswerFrame(0, 1, FramePen::Lit, verdict ? FrameMark::Right : FrameMark::Wrong);
    return;
  }
  const int options = std::clamp(r_.optionCount, 0, 4);
  for (int row = 0; row < options; ++row) {
    if (Code(1, row) == kCellEmptyPlace) SetCell(1, row, kUnknownAnswer, Visibility::Shown);
    SetAnswerFrame(1, row, FramePen::Lit, RowOk(row) ? FrameMark::Right : FrameMark::Wrong);
  }
}

void BoardModel::ClearWrongAnswers() {
  if (pairs_) {
    const int options = std::clamp(r_.optionCount, 0, 4);
    for (int row = 0; row < options; ++row) {
      if (RowOk(row)) {
        CodeAt(1, row) = kCellMovableAnswer;
      } else if (CellAt(1, row).text == kUnknownAnswer) {
        ShowPanel(1, row, Visibility::Hidden);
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
      CodeAt(2, row) = first ? kCellCursorAnswer : kCellMovableAnswer;
      if (first) PutCursor(2, row, Visibility::Shown);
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
    if (Code(2, row) == kCellCursorAnswer) CodeAt(2, row) = kCellMovableAnswer;
  TakeBack();
}

void BoardModel::SetUpCorrection(RowMarks marks) {
  if (marks == RowMarks::On) {
    ClearWrongAnswers();
    return;
  }
  // The answer stays as it was; the cursor comes back on the cell it is on.
  if (pairs_) {
    int column = 1;
    int row = FirstInColumn(1, kCellCursorAnswer);
    if (row < 0) {
      column = 2;
      row = FirstInColumn(2, kCellCursorAnswer);
    }
    if (row >= 0) RevealAndJump(column, row);
    return;
  }
  const int row = FirstInColumn(2, kCellCursorAnswer);
  if (row >= 0) {
    RevealAndJump(2, row);
  } else if (Code(0, 1) == kCellCursorAnswer) {
    RevealAndJump(0, 1);
  }
}

void BoardModel::ShowSolution(RowMarks marks, VerdictFrame frame) {
  if (pairs_) {
    // Every place shows its right answer, and the answers' column goes.
    const int fields = std::clamp(r_.fieldCount, 0, 4);
    for (int row = 0; row < fields; ++row) {
      SetCell(1, row, r_.pairAnswers[static_cast<size_t>(row)], Visibility::Shown);
      ShowPanel(2, row, Visibility::Hidden);
    }
  } else {
    if (Code(0, 1) == kCellMovableAnswer || Code(0, 1) == kCellCursorAnswer) {
      r_.cursorColumn = 0;
      r_.cursorRow = 1;
      TakeBack();
    }
    HideCursor();
    SetText(0, 1, r_.correctText);
    for (int row = 0; row < kRows; ++row) SetCell(2, row, CellAt(2, row).text, Visibility::Shown);
    HideAnswerFrames();
  }
  MarkSolution(marks, frame);
}

void BoardModel::MarkSolution(RowMarks marks, VerdictFrame frame) {
  bigFrame_.ink = BigFrameInk::Right;
  view_.BigFrameChanged();
  if (pairs_) {
    const int fields = std::clamp(r_.fieldCount, 0, 4);
    for (int row = 0; row < fields; ++row) {
      if (SameAnswer(CellAt(1, row).text, r_.pairAnswers[static_cast<size_t>(row)]) &&
          marks == RowMarks::On)
        SetAnswerFrame(1, row, FramePen::Lit, FrameMark::Right);
      ShowPanel(1, row, Visibility::Shown);
    }
  } else {
    for (int row = 0; row < kRows; ++row)
      if (SameAnswer(CellAt(2, row).text, r_.correctText))
        SetAnswerFrame(2, row, FramePen::Lit, FrameMark::Right);
  }
  if (frame == VerdictFrame::On) LightBigFrame(BigFrameInk::Right);
}

// ---------------------------------------------------------------------------------------------
// The frames

void BoardModel::SetAnswerFrame(int column, int row, FramePen pen, FrameMark mark) {
  if (column == 1 || column == 2 || !pairs_) {
    framesColumn_ = column;
    for (AnswerFrame& frame : frames_) frame.wide = true;
  }
  if (row >= 0 && row < kRows) {
    AnswerFrame& frame = frames_[static_cast<size_t>(row)];
    if (pen == FramePen::AtRest) {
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
    SetAnswerFrame(2, row, FramePen::AtRest, FrameMark::Plain);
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
