// The board's widgets: the twelve task labels of a showing, and the cell panels, labels, cursor
// highlight and frames showing what the board model holds. The model says what changed; the
// widgets take its state, and their setters repaint only what differs.

#include <array>
#include <vector>

#include "panels/UntCleverLabel.h"
#include "training/BoardFrame.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

static_assert(TQuendilorovexMainForm::kColumns == BoardModel::kColumns &&
              TQuendilorovexMainForm::kRows == BoardModel::kRows);

namespace {

// The pen of an answer frame at rest; a lit one takes the palette's width.
constexpr int kThinFramePen = 2;

}  // namespace

// ---------------------------------------------------------------------------------------------
// The task labels of a showing ("TworzenieTablicDynamicznych")

void TQuendilorovexMainForm::CreateTaskLabels() {
  DestroyTaskLabels();
  for (int k = 0; k < kCells; ++k) {
    TPanel* panel = cellPanels[static_cast<size_t>(k)];
    auto* label = new TCleverLabel(panel);
    label->SetParent(panel);
    label->SetVisible(true);
    label->SetTransparent(true);
    label->SetAutoSize(false);
    label->SetShowAccelChar(false);
    label->SetAlignment(TAlignment::taCenter);
    label->SetLayout(TTextLayout::tlCenter);
    label->SetBounds(0, 0, panel->Width(), panel->Height());
    label->OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x,
                                int y) { LabelMouseDown(sender, button, shift, x, y); };
    taskLabels[static_cast<size_t>(k)] = label;
  }
}

void TQuendilorovexMainForm::DestroyTaskLabels() {
  for (TCleverLabel*& label : taskLabels) FreeAndNil(label);
}

// ---------------------------------------------------------------------------------------------
// BoardView

void TQuendilorovexMainForm::CellChanged(int column, int row) {
  const BoardCell& cell = board_.CellAt(column, row);
  const auto k = static_cast<size_t>(Cell(column, row));
  cellPanels[k]->SetVisible(cell.shown);
  if (TCleverLabel* label = taskLabels[k]) {
    label->SetCaption(cell.text);
    label->SetVisible(cell.textShown);
  }
}

void TQuendilorovexMainForm::CursorChanged() {
  PlaceCursorFrame();
  SKursor->SetVisible(board_.CursorShown());
  if (board_.CursorShown()) SKursor->Brush()->SetColor(kCursorYellow);
  if (CursorLayersOnTop()) return;
  SKursor->BringToFront();
  // The click catchers stay above every shape, so an empty place still takes its click; the
  // equal signs stay above the catchers, which would paint over them.
  for (TShape* catcher : clickCatchers) catcher->BringToFront();
  for (TLabel* sign : equalSigns) sign->BringToFront();
}

bool TQuendilorovexMainForm::CursorLayersOnTop() const {
  // The catchers overlap one another, so raising them again damages the whole board at every
  // cursor move although nothing on the screen changes: the order is only restored when
  // something was raised above them.
  const TWinControl* parent = SKursor->Parent();
  std::vector<const TControl*> wanted{SKursor};
  wanted.insert(wanted.end(), clickCatchers.begin(), clickCatchers.end());
  wanted.insert(wanted.end(), equalSigns.begin(), equalSigns.end());
  int at = 0;
  while (at < parent->ControlCount() && parent->Controls(at) != SKursor) ++at;
  for (const TControl* control : wanted) {
    if (at >= parent->ControlCount() || parent->Controls(at) != control) return false;
    ++at;
  }
  // Graphic controls lie beneath the windowed ones: the next one, if any, must be windowed.
  return at == parent->ControlCount() || parent->Controls(at)->IsWindowed();
}

void TQuendilorovexMainForm::AnswerFramesChanged() {
  PlaceAnswerFrames();
  for (int r = 0; r < kRows; ++r) {
    const AnswerFrame& look = board_.Frame(r);
    const FrameLook& pen = palette_->answerFrames[static_cast<size_t>(look.mark)];
    TBoardFrame* frame = answerFrames[static_cast<size_t>(r)];
    frame->Pen()->SetWidth(look.wide ? pen.width : kThinFramePen);
    frame->Pen()->SetColor(pen.pen);
    frame->SetPattern(look.wide ? pen.pattern : FramePattern::Solid);
    frame->SetVisible(look.shown);
  }
}

void TQuendilorovexMainForm::BigFrameChanged() {
  const FrameLook& pen = palette_->bigFrame[static_cast<size_t>(board_.Big().ink)];
  SDuzaRamka->Pen()->SetColor(pen.pen);
  SDuzaRamka->Pen()->SetWidth(pen.width);
  SDuzaRamka->SetPattern(pen.pattern);
  SDuzaRamka->SetVisible(board_.Big().shown);
}

// ---------------------------------------------------------------------------------------------
// What the window asks of the board

void TQuendilorovexMainForm::ShowCursor(int column, int row, Visibility visibility, TColor colour) {
  SKursor->Brush()->SetColor(colour);
  board_.PutCursor(column, row, visibility);
}

void TQuendilorovexMainForm::ResetBoard() {
  board_.Reset();
  for (int r = 0; r < kRows; ++r) {
    if (TCleverLabel* label = taskLabels[static_cast<size_t>(Cell(0, r))]) label->ClearHighlight();
    cellPanels[static_cast<size_t>(Cell(0, r))]->BringToFront();
  }
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::ShowTask() {
  for (TCleverLabel* label : taskLabels)
    if (label != nullptr) label->SetWordWrap(true);
  if (taskLabels[0] == nullptr) return;
  const bool pairs = engine.IsPairsTask();
  board_.SetPairs(pairs);
  board_.LoadTask(engine.PlaceAnswers());
  // The fitted sizes of the design were always overridden by one size for the whole board, so
  // only that size is set. Large texts take the size their task fits at, and the cells grown
  // for it.
  const bool large = screen_.text == TextSize::Large;
  if (large) FormResize(this);
  const int fontSize = large ? largeFit_.points : ClientHeight() / 40;
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* each = taskLabels[static_cast<size_t>(k)];
    TPanel* panel = cellPanels[static_cast<size_t>(k)];
    each->SetBounds(0, 0, panel->Width(), panel->Height());
    each->Font()->SetSize(fontSize);
    each->SetLineSpacing(large ? kLargeLineSpacingPercent : 100);
  }
  for (TLabel* sign : equalSigns) sign->SetVisible(!pairs);
  for (int r = 0; r < 2; ++r) {
    TFontStyles style;
    if (!pairs) style.bits = fsBold;
    taskLabels[static_cast<size_t>(Cell(0, r))]->Font()->SetStyle(style);
  }
}
