// Answer input: the keyboard with its gates and debouncing, the mouse and the touch screen on
// the task labels, the cell panels and the click catchers, the control bar buttons, and the
// board operations they share (placing, taking back, cursor steps, column switches, submit).

#include <algorithm>

#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/Timer.h"

namespace ts = training_state;

namespace {

constexpr int kKeyG = 'G';
constexpr int kKeyN = 'N';
constexpr int kKeyT = 'T';
constexpr int kKeyF8 = vk::F1 + 7;
constexpr int kKeyF11 = vk::F1 + 10;
constexpr int kKeyF12 = vk::F1 + 11;

// Ctrl held and neither Shift nor Alt.
bool CtrlAlone(TShiftState shift) {
  return shift.Contains(ssCtrl) && !shift.Contains(ssShift) && !shift.Contains(ssAlt);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Gates

bool TQuendilorovexMainForm::InputAllowed() const {
  return !endShown && Task().state == ts::kAnswering && engine.props.keyboard != 0;
}

bool TQuendilorovexMainForm::MouseAllowed() const {
  return !endShown && engine.props.mouse != 0 && Task().state <= ts::kAnswering;
}

bool TQuendilorovexMainForm::Debounce() {
  if (TimerOpoznienie->Enabled()) return false;
  TimerOpoznienie->SetInterval(kDelayIntervalMs);
  TimerOpoznienie->SetEnabled(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Keyboard

void TQuendilorovexMainForm::FormKeyDown(TObject*, int& key, TShiftState shift) {
  if (key == vk::Escape) {
    EscapeKey();
    return;
  }
  if (key == vk::Pause) {
    PauseKey();
    return;
  }
  if (!InputAllowed()) return;
  switch (key) {
    case vk::Back:
    case vk::Delete:
      TakeBack();
      break;
    case vk::Return:
    case kKeyG:
      if (Debounce()) Submit();
      break;
    case vk::Space:
      if (Debounce()) NextInColumn();
      break;
    case vk::Left:
      if (Debounce()) StepSideways(TDirection::Left);
      break;
    case vk::Up:
      if (Debounce()) StepUp();
      break;
    case vk::Right:
      if (Debounce()) StepSideways(TDirection::Right);
      break;
    case vk::Down:
      if (Debounce()) StepDown();
      break;
    case vk::Insert:
    case vk::Numpad0:
      PlaceAnswer();
      break;
    case kKeyN:
      PNieClick(this);
      break;
    case kKeyT:
      PTakClick(this);
      break;
    case vk::Multiply: {
      // Closing the dialog without a choice answers 0; the pace in force stays then, since the
      // window divides its delays by it.
      const int chosen = AskTempo(this, tempo);
      if (chosen >= 1 && chosen <= 3) {
        tempo = chosen;
        engine.props.tempo = chosen;
      }
      break;
    }
    case vk::Add:
      StartNextTask();
      break;
    case kKeyF8:
      if (CtrlAlone(shift)) {
        signalMode = signalMode == 0 ? 1 : 0;
        TimerSignal->SetInterval(kDelayIntervalMs);
        TimerSignal->SetEnabled(true);
      }
      break;
    case kKeyF11:
      if (CtrlAlone(shift)) {
        mirrored = !mirrored;
        FormResize(this);
        ShowCursor(Task().cursorColumn, Task().cursorRow, true, kCursorYellow);
      }
      break;
    case kKeyF12:
      if (CtrlAlone(shift)) ShowDiagnosticSummary();
      break;
    default:
      break;
  }
}

void TQuendilorovexMainForm::FormKeyUp(TObject*, int& key, TShiftState) {
  if (key != vk::Tab || endShown) return;
  if (Task().state <= ts::kAnswering && Debounce()) SwitchColumn();
}

// ---------------------------------------------------------------------------------------------
// Mouse, touch and the control bar

int TQuendilorovexMainForm::CellOf(const TObject* sender) const {
  for (int k = 0; k < kCells; ++k) {
    if (sender == taskLabels[static_cast<size_t>(k)]) return k;
    if (sender == cellPanels[static_cast<size_t>(k)]) return k;
  }
  for (int i = 0; i < 8; ++i) {
    if (sender == clickCatchers[static_cast<size_t>(i)]) return Cell(1 + i / 4, i % 4);
  }
  return -1;
}

void TQuendilorovexMainForm::LabelMouseDown(TObject* sender, TMouseButton button, TShiftState, int,
                                            int) {
  if (!MouseAllowed()) return;
  int k = -1;
  for (int i = 0; i < kCells; ++i)
    if (sender == taskLabels[static_cast<size_t>(i)]) k = i;
  if (k < 0) return;  // a design-time label shows nothing and takes no clicks
  const int column = k / kRows;
  const int row = k % kRows;
  CCwiczenie& task = Task();
  task.clickColumn = column;
  task.clickRow = row;
  if (!IsPairsTask() && column == 0 && row == 1) PlaceAnswer();
  if (button != TMouseButton::mbLeft) return;
  if (CellState(column, row) == kCellMovableAnswer) {
    CellState(task.cursorColumn, task.cursorRow) = kCellMovableAnswer;
    RevealAndJump(column, row);
    CellState(column, row) = kCellCursorAnswer;
  } else if (CellState(column, row) == kCellFixedText && CellState(1, row) == kCellEmptyPlace) {
    CellState(task.cursorColumn, task.cursorRow) = kCellEmptyPlace;
    PairsMoveTo(1, row);
    CellState(1, row) = kCellCursorAnswer;
  }
}

void TQuendilorovexMainForm::ShapeMouseDown(TObject* sender, TMouseButton, TShiftState, int, int) {
  PanelClick(sender);
}

void TQuendilorovexMainForm::PanelClick(TObject* sender) {
  if (!MouseAllowed()) return;
  const int k = CellOf(sender);
  if (k < 0) return;
  const int column = k / kRows;
  const int row = k % kRows;
  CCwiczenie& task = Task();
  task.clickColumn = column;
  task.clickRow = row;
  if (IsPairsTask()) {
    if (CellState(column, row) != kCellEmptyPlace) return;
    if (column == 2 && task.cursorColumn == 2) return;
    CellState(task.cursorColumn, task.cursorRow) = kCellEmptyPlace;
    PairsMoveTo(column, row);
    CellState(column, row) = kCellCursorAnswer;
    return;
  }
  // Four options: the option in the slot goes back to the free cell of the options that was
  // clicked. Cells this category does not use (hidden under their catchers) take nothing.
  if (task.cursorColumn != 0 || task.cursorRow != 1) return;
  if (column != 2 || CellState(column, row) != kCellEmptyPlace) return;
  SlotMoveTo(column, row);
  CellState(0, 1) = kCellFixedText;
  CellState(column, row) = kCellCursorAnswer;
}

void TQuendilorovexMainForm::PTakClick(TObject*) {
  if (MouseAllowed()) PlaceAnswer();
}

void TQuendilorovexMainForm::PNieClick(TObject*) {
  if (MouseAllowed()) TakeBack();
}

void TQuendilorovexMainForm::sbKoniecClick(TObject*) {
  if (MouseAllowed()) Submit();
}

// ---------------------------------------------------------------------------------------------
// Text moves

int TQuendilorovexMainForm::CursorCell() const {
  return Cell(Task().cursorColumn, Task().cursorRow);
}

void TQuendilorovexMainForm::PairsMoveTo(int column, int row) {
  const auto to = static_cast<size_t>(Cell(column, row));
  const auto from = static_cast<size_t>(CursorCell());
  cellPanels[to]->Show();
  taskLabels[to]->SetCaption(taskLabels[from]->Caption());
  taskLabels[to]->Show();
  cellPanels[from]->Hide();
  taskLabels[from]->SetCaption(kUnknownAnswer);
  taskLabels[from]->Hide();
  ShowCursor(column, row, true, kCursorYellow);
}

void TQuendilorovexMainForm::SlotMoveTo(int column, int row) {
  const auto to = static_cast<size_t>(Cell(column, row));
  const auto from = static_cast<size_t>(CursorCell());
  cellPanels[to]->Show();
  taskLabels[to]->SetCaption(taskLabels[from]->Caption());
  taskLabels[to]->Show();
  taskLabels[from]->SetCaption(kEmptySlot);
  ShowCursor(column, row, true, kCursorYellow);
}

void TQuendilorovexMainForm::CursorJump(int column, int row) {
  ShowCursor(column, row, true, kCursorYellow);
}

void TQuendilorovexMainForm::RevealAndJump(int column, int row) {
  cellPanels[static_cast<size_t>(Cell(column, row))]->Show();
  CursorJump(column, row);
}

void TQuendilorovexMainForm::CursorStep(int column, int row) {
  CellState(Task().cursorColumn, Task().cursorRow) = kCellMovableAnswer;
  CellState(column, row) = kCellCursorAnswer;
  CursorJump(column, row);
}

int TQuendilorovexMainForm::FirstInColumn(int column, int wantedState) const {
  for (int row = 0; row < kRows; ++row)
    if (CellState(column, row) == wantedState) return row;
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Board operations

void TQuendilorovexMainForm::PlaceAnswer() {
  CCwiczenie& task = Task();
  if (taskLabels[0] == nullptr) return;
  if (IsPairsTask()) {
    if (task.cursorColumn != 2) return;
    const int r = FirstInColumn(1, kCellEmptyPlace);
    if (r < 0) return;
    CellState(2, task.cursorRow) = kCellEmptyPlace;
    PairsMoveTo(1, r);
    CellState(1, r) = kCellCursorAnswer;
    return;
  }
  if (task.cursorColumn == 0 && task.cursorRow == 1) return;
  if (task.cursorColumn != 2) return;
  const int chosenRow = task.cursorRow;
  const int j = FirstInColumn(2, kCellEmptyPlace);
  if (j >= 0) {
    // The slot holds an option: it goes back to the free cell first.
    task.cursorColumn = 0;
    task.cursorRow = 1;
    PairsMoveTo(2, j);
    CellState(2, j) = kCellMovableAnswer;
    task.cursorColumn = 2;
    task.cursorRow = chosenRow;
  }
  CellState(2, chosenRow) = kCellEmptyPlace;
  PairsMoveTo(0, 1);
  CellState(0, 1) = kCellCursorAnswer;
}

void TQuendilorovexMainForm::TakeBack() {
  CCwiczenie& task = Task();
  if (taskLabels[0] == nullptr) return;
  if (IsPairsTask()) {
    if (task.cursorColumn != 1) return;
    const int r = FirstInColumn(2, kCellEmptyPlace);
    if (r < 0) return;
    CellState(1, task.cursorRow) = kCellEmptyPlace;
    PairsMoveTo(2, r);
    CellState(2, r) = kCellCursorAnswer;
    return;
  }
  if (task.cursorColumn != 0 || task.cursorRow != 1) return;
  const int j = FirstInColumn(2, kCellEmptyPlace);
  if (j < 0) return;
  SlotMoveTo(2, j);
  CellState(2, j) = kCellCursorAnswer;
  CellState(0, 1) = kCellFixedText;
}

void TQuendilorovexMainForm::StepDown() {
  CCwiczenie& task = Task();
  const int n = std::clamp(task.fieldCount, 1, 4);
  if (task.cursorColumn == 1 && FirstInColumn(1, kCellEmptyPlace) >= 0) {
    for (int i = 1; i <= n; ++i) {
      const int r = (task.cursorRow + i) % n;
      if (CellState(1, r) != kCellEmptyPlace) continue;
      CellState(1, task.cursorRow) = kCellEmptyPlace;
      PairsMoveTo(1, r);
      CellState(1, r) = kCellCursorAnswer;
      return;
    }
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const int r = (task.cursorRow + i) % n;
    const int state = CellState(task.cursorColumn, r);
    if (state == kCellMovableAnswer || state == kCellCursorAnswer) {
      CursorStep(task.cursorColumn, r);
      return;
    }
  }
}

void TQuendilorovexMainForm::StepUp() {
  CCwiczenie& task = Task();
  const int n = std::clamp(task.fieldCount, 1, 4);
  if (task.cursorColumn == 1 && FirstInColumn(1, kCellEmptyPlace) >= 0) {
    for (int i = 1; i <= n; ++i) {
      const int r = ((task.cursorRow - i) % n + n) % n;
      if (CellState(1, r) != kCellEmptyPlace) continue;
      CellState(1, task.cursorRow) = kCellEmptyPlace;
      PairsMoveTo(1, r);
      CellState(1, r) = kCellCursorAnswer;
      return;
    }
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const int r = ((task.cursorRow - i) % n + n) % n;
    const int state = CellState(task.cursorColumn, r);
    if (state == kCellMovableAnswer || state == kCellCursorAnswer) {
      CursorStep(task.cursorColumn, r);
      return;
    }
  }
}

void TQuendilorovexMainForm::StepSideways(TDirection direction) {
  CCwiczenie& task = Task();
  const int column = task.cursorColumn;
  int target = -1;
  if (mirrored) {
    if (direction == TDirection::Right && column == 2) target = column - 1;
    if (direction == TDirection::Left && (column == 0 || column == 1)) target = column + 1;
  } else {
    if (direction == TDirection::Right && (column == 0 || column == 1)) target = column + 1;
    if (direction == TDirection::Left && column == 2) target = column - 1;
  }
  if (target < 0 || FirstInColumn(target, kCellMovableAnswer) < 0) return;
  for (int i = 1; i <= kRows; ++i) {
    const int r = (task.cursorRow + i) % kRows;
    if (CellState(target, r) == kCellMovableAnswer) {
      CursorStep(target, r);
      return;
    }
  }
}

void TQuendilorovexMainForm::NextInColumn() {
  CCwiczenie& task = Task();
  if (!IsPairsTask() && task.cursorColumn == 0 && task.cursorRow == 1) return;
  const int n = std::clamp(task.fieldCount, 1, 4);
  for (int i = 1; i <= n; ++i) {
    const int r = (task.cursorRow + i) % n;
    if (r == task.cursorRow) return;
    if (cellPanels[static_cast<size_t>(Cell(task.cursorColumn, r))]->Visible()) {
      CursorStep(task.cursorColumn, r);
      return;
    }
  }
}

void TQuendilorovexMainForm::SwitchColumn() {
  CCwiczenie& task = Task();
  if (IsPairsTask()) {
    if (task.cursorColumn == 0) return;
    const int target = task.cursorColumn == 1 ? 2 : 1;
    for (int r = 0; r < kRows; ++r) {
      if (cellPanels[static_cast<size_t>(Cell(target, r))]->Visible()) {
        CursorStep(target, r);
        return;
      }
    }
    return;
  }
  if (FirstInColumn(2, kCellEmptyPlace) < 0) return;  // the slot is empty
  if (task.cursorColumn == 0 && task.cursorRow == 1) {
    const int r = FirstInColumn(2, kCellMovableAnswer);
    if (r >= 0) CursorStep(2, r);
  } else if (task.cursorColumn == 2) {
    CursorStep(0, 1);
  }
}

void TQuendilorovexMainForm::Submit() {
  ShowAnswerButtons(false);
  SKursor->Hide();
  machine_.Submit();
}
