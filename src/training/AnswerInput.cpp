// Answer input: the keyboard with its gates and debouncing, the mouse and the touch screen on
// the task labels, the cell panels and the click catchers, and the control bar buttons. Each
// input is mapped onto a board operation of the board model (placing, taking back, cursor
// steps, column switches) or onto the state machine (submit, pause, Esc); whether an answer may
// be built now is the machine's to say.

#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"
#include "ui/Timer.h"

namespace {

constexpr int kKeyG = 'G';
constexpr int kKeyN = 'N';
constexpr int kKeyP = 'P';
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
  return machine_.TakesAnswers() && engine.props.keyboard != 0;
}

bool TQuendilorovexMainForm::MouseAllowed() const {
  return machine_.TakesAnswers() && engine.props.mouse != 0;
}

// Accepts an action only while the delay timer is off, and starts the timer as it does so. All
// debounced keys share that one timer, so Return pressed within the delay after an arrow key is
// dropped, not queued.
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
    StopSpeech();
    machine_.Pause();
    // Back from the pause, the task is on the board again and is said again.
    if (machine_.TakesAnswers()) SayTask();
    return;
  }
  if (key == kKeyP && readAloud_.On() && machine_.TakesAnswers()) {
    SayAgain();
    return;
  }
  if (!InputAllowed()) return;
  if (!AnswerKey(key)) TherapistKey(key, shift);
  AfterInput();
}

bool TQuendilorovexMainForm::AnswerKey(int key) {
  switch (key) {
    case vk::Back:
    case vk::Delete:
      board_.TakeBack();
      return true;
    case vk::Return:
    case kKeyG:
      if (Debounce()) Submit();
      return true;
    case vk::Space:
      if (Debounce()) board_.NextInColumn();
      return true;
    case vk::Left:
      if (Debounce()) board_.StepSideways(BoardDirection::Left, Order());
      return true;
    case vk::Up:
      if (Debounce()) board_.StepUp();
      return true;
    case vk::Right:
      if (Debounce()) board_.StepSideways(BoardDirection::Right, Order());
      return true;
    case vk::Down:
      if (Debounce()) board_.StepDown();
      return true;
    case vk::Insert:
    case vk::Numpad0:
      board_.PlaceAnswer();
      return true;
    case kKeyN:
      PNieClick(this);
      return true;
    case kKeyT:
      PTakClick(this);
      return true;
    default:
      return false;
  }
}

void TQuendilorovexMainForm::TherapistKey(int key, TShiftState shift) {
  switch (key) {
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
        ShowCursor(Task().cursorColumn, Task().cursorRow, Visibility::Shown, kCursorYellow);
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
  // Tab switches columns whatever the keyboard setting says.
  if (key == vk::Tab && machine_.TakesAnswers() && Debounce()) {
    board_.SwitchColumn();
    AfterInput();
  }
}

// ---------------------------------------------------------------------------------------------
// Mouse, touch and the control bar

int TQuendilorovexMainForm::CellOf(const TObject* sender) const {
  for (int k = 0; k < kCells; ++k) {
    if (sender == taskLabels[static_cast<size_t>(k)]) return k;
    if (sender == cellPanels[static_cast<size_t>(k)]) return k;
  }
  // Catchers exist only for columns 1 and 2, four each: catcher 5 gives column 2, row 1, which is
  // index 9.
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
  board_.PressText(k / kRows, k % kRows,
                   button == TMouseButton::mbLeft ? PressButton::Left : PressButton::Other);
  AfterInput();
}

void TQuendilorovexMainForm::ShapeMouseDown(TObject* sender, TMouseButton, TShiftState, int, int) {
  // A catcher stands in for its cell's hidden panel, so its click takes the panel's path; any
  // mouse button counts.
  PanelClick(sender);
}

void TQuendilorovexMainForm::PanelClick(TObject* sender) {
  if (!MouseAllowed()) return;
  const int k = CellOf(sender);
  if (k >= 0) board_.PressPanel(k / kRows, k % kRows);
  AfterInput();
}

void TQuendilorovexMainForm::PTakClick(TObject*) {
  if (!MouseAllowed()) return;
  board_.PlaceAnswer();
  AfterInput();
}

void TQuendilorovexMainForm::PNieClick(TObject*) {
  if (!MouseAllowed()) return;
  board_.TakeBack();
  AfterInput();
}

void TQuendilorovexMainForm::sbKoniecClick(TObject*) {
  if (MouseAllowed()) Submit();
}

// ---------------------------------------------------------------------------------------------
// Submitting

void TQuendilorovexMainForm::Submit() {
  StopSpeech();
  ShowAnswerButtons(false);
  board_.HideCursor();
  machine_.Submit();
}
