// Judging an answer by its texts, marking the rows while it is judged, setting the board up for
// a correction, and showing the solution.

#include <algorithm>

#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/SysUtils.h"

bool TQuendilorovexMainForm::CheckAnswer(bool withFrame) {
  const CCwiczenie& task = Task();
  rowOk.fill(true);
  bool verdict = true;
  if (taskLabels[0] != nullptr) {
    if (IsPairsTask()) {
      const int options = std::clamp(task.optionCount, 0, 4);
      for (int r = 0; r < options; ++r) {
        const std::string placed = Trim(taskLabels[static_cast<size_t>(Cell(1, r))]->Caption());
        if (placed != Trim(task.pairAnswers[static_cast<size_t>(r)])) {
          rowOk[static_cast<size_t>(r)] = false;
          verdict = false;
        }
      }
    } else {
      verdict =
          Trim(taskLabels[static_cast<size_t>(Cell(0, 1))]->Caption()) == Trim(task.correctText);
    }
  }
  if (withFrame) {
    if (engine.props.errorDetection != 0) {
      SDuzaRamka->Pen()->SetColor(verdict ? kRightGreen : clRed);
      SDuzaRamka->Show();
    }
  }
  return verdict;
}

void TQuendilorovexMainForm::MarkAnswers() {
  const bool verdict = CheckAnswer(false);
  if (taskLabels[0] == nullptr) return;
  if (!IsPairsTask()) {
    if (CellState(0, 1) == kCellFixedText) taskLabels[Cell(0, 1)]->SetCaption(kUnknownAnswer);
    SetAnswerFrame(0, 1, true, verdict ? 1 : 2);
    return;
  }
  const int options = std::clamp(Task().optionCount, 0, 4);
  for (int r = 0; r < options; ++r) {
    const auto k = static_cast<size_t>(Cell(1, r));
    if (CellState(1, r) == kCellEmptyPlace) {
      taskLabels[k]->SetCaption(kUnknownAnswer);
      cellPanels[k]->Show();
      taskLabels[k]->Show();
    }
    SetAnswerFrame(1, r, true, rowOk[static_cast<size_t>(r)] ? 1 : 2);
  }
}

void TQuendilorovexMainForm::ClearWrongAnswers() {
  CCwiczenie& task = Task();
  if (taskLabels[0] == nullptr) return;
  if (IsPairsTask()) {
    const int options = std::clamp(task.optionCount, 0, 4);
    for (int r = 0; r < options; ++r) {
      const auto k = static_cast<size_t>(Cell(1, r));
      if (rowOk[static_cast<size_t>(r)]) {
        CellState(1, r) = kCellMovableAnswer;
      } else if (taskLabels[k]->Caption() == kUnknownAnswer) {
        cellPanels[k]->Hide();
      } else {
        task.cursorColumn = 1;
        task.cursorRow = r;
        TakeBack();
      }
    }
    bool first = true;
    for (int r = 0; r < kRows; ++r) {
      if (!cellPanels[static_cast<size_t>(Cell(2, r))]->Visible()) continue;
      if (first) {
        CellState(2, r) = kCellCursorAnswer;
        ShowCursor(2, r, true, kCursorYellow);
        first = false;
      } else {
        CellState(2, r) = kCellMovableAnswer;
      }
    }
    return;
  }
  const std::string slot = taskLabels[static_cast<size_t>(Cell(0, 1))]->Caption();
  if (slot == kEmptySlot || slot == kUnknownAnswer) {
    taskLabels[static_cast<size_t>(Cell(0, 1))]->SetCaption(kEmptySlot);
    RevealAndJump(task.cursorColumn, task.cursorRow);
    return;
  }
  task.cursorColumn = 0;
  task.cursorRow = 1;
  for (int r = 0; r < kRows; ++r)
    if (CellState(2, r) == kCellCursorAnswer) CellState(2, r) = kCellMovableAnswer;
  TakeBack();
}

void TQuendilorovexMainForm::SetUpCorrection() {
  if (engine.props.errorAnalysis != 0) {
    ClearWrongAnswers();
    return;
  }
  // The answer stays as it was; the highlight comes back on the cell in the cursor state.
  if (IsPairsTask()) {
    int row = FirstInColumn(1, kCellCursorAnswer);
    int column = 1;
    if (row < 0) {
      row = FirstInColumn(2, kCellCursorAnswer);
      column = 2;
    }
    if (row >= 0) RevealAndJump(column, row);
    return;
  }
  const int row = FirstInColumn(2, kCellCursorAnswer);
  if (row >= 0) {
    RevealAndJump(2, row);
  } else if (CellState(0, 1) == kCellCursorAnswer) {
    RevealAndJump(0, 1);
  }
}

void TQuendilorovexMainForm::ShowSolution() {
  CCwiczenie& task = Task();
  if (taskLabels[0] != nullptr) {
    if (IsPairsTask()) {
      const int fields = std::clamp(task.fieldCount, 0, 4);
      for (int r = 0; r < fields; ++r) {
        const auto place = static_cast<size_t>(Cell(1, r));
        taskLabels[place]->SetCaption(task.pairAnswers[static_cast<size_t>(r)]);
        taskLabels[place]->Show();
        cellPanels[place]->Show();
        cellPanels[static_cast<size_t>(Cell(2, r))]->Hide();
      }
    } else {
      if (CellState(0, 1) == kCellMovableAnswer || CellState(0, 1) == kCellCursorAnswer) {
        task.cursorColumn = 0;
        task.cursorRow = 1;
        TakeBack();
      }
      SKursor->Hide();
      taskLabels[static_cast<size_t>(Cell(0, 1))]->SetCaption(task.correctText);
      for (int r = 0; r < kRows; ++r) {
        const auto k = static_cast<size_t>(Cell(2, r));
        taskLabels[k]->Show();
        cellPanels[k]->Show();
      }
      for (TShape* frame : answerFrames) frame->Hide();
    }
    MarkSolution();
  }
  SDuzaRamka->Pen()->SetColor(kRightGreen);
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::MarkSolution() {
  const CCwiczenie& task = Task();
  SDuzaRamka->Pen()->SetColor(kRightGreen);
  if (IsPairsTask()) {
    const int fields = std::clamp(task.fieldCount, 0, 4);
    for (int r = 0; r < fields; ++r) {
      const auto place = static_cast<size_t>(Cell(1, r));
      if (Trim(taskLabels[place]->Caption()) == Trim(task.pairAnswers[static_cast<size_t>(r)]) &&
          engine.props.errorAnalysis != 0) {
        SetAnswerFrame(1, r, true, 1);
      }
      cellPanels[place]->Show();
    }
  } else {
    for (int r = 0; r < kRows; ++r) {
      const auto k = static_cast<size_t>(Cell(2, r));
      if (Trim(taskLabels[k]->Caption()) == Trim(task.correctText)) SetAnswerFrame(2, r, true, 1);
    }
  }
  if (engine.props.errorDetection != 0) SDuzaRamka->Show();
}
