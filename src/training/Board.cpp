// The task board: the geometry of both task categories at every window size, mirrored or not,
// the big frame as a frame or a separator, the cursor highlight, the answer frames, the board
// reset and the putting of a drawn task on the board.

#include <algorithm>

#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

constexpr int kBigFramePen = 8;
constexpr int kCursorMargin = 8;

}  // namespace

void TQuendilorovexMainForm::FormResize(TObject*) {
  if (!Visible() || loadFailed) return;
  const int C = ClientHeight();
  const int barHeight = C / 8;
  if (controlBar != nullptr) controlBar->SetBounds(0, C - barHeight, ClientWidth(), barHeight);
  CenterPanel->SetBounds(0, 0, ClientWidth(), C - barHeight);
  const int W = CenterPanel->Width();
  const int H = CenterPanel->Height();
  if (IsPairsTask()) {
    LayoutPairs(W, H);
  } else {
    LayoutOptions(W, H);
  }
  LayoutBigFrame();

  for (int r = 0; r < 4; ++r) {
    const TRect cell = cellPanels[static_cast<size_t>(Cell(2, r))]->BoundsRect();
    TShape* frame = answerFrames[static_cast<size_t>(r)];
    frame->SetBounds(cell.Left - 8, cell.Top - 8, cell.Width() + 16, cell.Height() + 16);
    frame->Hide();
  }
  for (int i = 0; i < 8; ++i) {
    TShape* catcher = clickCatchers[static_cast<size_t>(i)];
    catcher->SetBoundsRect(cellPanels[static_cast<size_t>(Cell(1 + i / 4, i % 4))]->BoundsRect());
    catcher->Brush()->SetColor(CenterPanel->Color());
    catcher->Pen()->SetColor(CenterPanel->Color());
  }
  TPanel* place0 = cellPanels[static_cast<size_t>(Cell(1, 0))];
  TPanel* answer0 = cellPanels[static_cast<size_t>(Cell(2, 0))];
  for (TLabel* sign : equalSigns) {
    sign->Font()->SetSize(28);
    sign->SetLeft(answer0->Left() - W / 20 - sign->Width());
    sign->SetTop(place0->Top() + place0->Height() / 2 - sign->Height() / 2);
  }
  // The task labels keep the margins a task gives them, and the cursor highlight its cell.
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* label = taskLabels[static_cast<size_t>(k)];
    if (label == nullptr) continue;
    TPanel* panel = cellPanels[static_cast<size_t>(k)];
    const int pw = panel->Width();
    label->SetBounds(pw / 20, 0, 9 * pw / 10, panel->Height());
  }
  const TRect cursorCell =
      cellPanels[static_cast<size_t>(Cell(Task().cursorColumn, Task().cursorRow))]->BoundsRect();
  SKursor->SetBounds(cursorCell.Left - kCursorMargin, cursorCell.Top - kCursorMargin,
                     cursorCell.Width() + 2 * kCursorMargin,
                     cursorCell.Height() + 2 * kCursorMargin);
}

void TQuendilorovexMainForm::LayoutPairs(int W, int H) {
  const int h = H / 7;
  const int width0 = W / 4;
  const int width1 = 10 * W / 32;
  int left0 = W / 32;
  int left1 = left0 + width0 + W / 30;
  int left2 = left1 + width1 + W / 30;
  if (mirrored) {
    left0 = W - width0 - W / 32;
    left1 = left0 - width1 - W / 30;
    left2 = W / 32;
  }
  for (int r = 0; r < 4; ++r) {
    const int y = H / 10 + r * (H / 5);
    cellPanels[static_cast<size_t>(Cell(0, r))]->SetBounds(left0, y, width0, h);
    cellPanels[static_cast<size_t>(Cell(1, r))]->SetBounds(left1, y, width1, h);
    cellPanels[static_cast<size_t>(Cell(2, r))]->SetBounds(left2, y, width1, h);
  }
}

void TQuendilorovexMainForm::LayoutOptions(int W, int H) {
  const int h = H / 7;
  const int s = H / 6;
  // NOLINTNEXTLINE(bugprone-integer-division): the tenth of the height is truncated first.
  const int t = static_cast<int>(0.7 * (H / 10));
  const int width0 = W / 4;
  const int width1 = 10 * W / 32;
  const int left0 = W / 8;
  const int slotLeft = left0 + width0 + W / 10;
  cellPanels[static_cast<size_t>(Cell(0, 0))]->SetBounds(left0, t, width0, h);
  cellPanels[static_cast<size_t>(Cell(0, 1))]->SetBounds(slotLeft, t, width1, h);
  cellPanels[static_cast<size_t>(Cell(0, 2))]->SetBounds(left0, t, width0, h);
  cellPanels[static_cast<size_t>(Cell(0, 3))]->SetBounds(left0, t, width0, h);
  for (int r = 0; r < 4; ++r) {
    const TRect under = cellPanels[static_cast<size_t>(Cell(0, r))]->BoundsRect();
    cellPanels[static_cast<size_t>(Cell(1, r))]->SetBounds(under.Left, under.Top, width1, h);
    cellPanels[static_cast<size_t>(Cell(2, r))]->SetBounds(slotLeft, H / 10 + (r + 1) * s, width1,
                                                           h);
  }
}

void TQuendilorovexMainForm::LayoutBigFrame() {
  const int w = kBigFramePen;
  SDuzaRamka->Pen()->SetWidth(w);
  const TRect p1 = cellPanels[static_cast<size_t>(Cell(0, 0))]->BoundsRect();
  const TRect p11 = cellPanels[static_cast<size_t>(Cell(1, 0))]->BoundsRect();
  const TRect p14 = cellPanels[static_cast<size_t>(Cell(1, 3))]->BoundsRect();
  const TRect p21 = cellPanels[static_cast<size_t>(Cell(2, 0))]->BoundsRect();
  const TRect p24 = cellPanels[static_cast<size_t>(Cell(2, 3))]->BoundsRect();
  const bool pairs = IsPairsTask();
  if (engine.props.errorDetection != 0) {
    int left = p1.Left - 3 * w;
    int width = 0;
    int height = 0;
    if (pairs) {
      height = 6 * w + (p24.Bottom - p1.Top);
      width = 6 * w + (p14.Right - p1.Left);
      if (mirrored) {
        left = p11.Left - 3 * w;
        width = 6 * w + (p1.Right - p11.Left);
      }
    } else {
      width = 6 * w + (p24.Right - p1.Left);
      height = 6 * w + p1.Height();
    }
    SDuzaRamka->SetBounds(left, p1.Top - 3 * w, width, height);
  } else if (pairs) {
    const int left = p21.Right + (p11.Left - p21.Right - w) / 2;
    SDuzaRamka->SetBounds(left, p1.Top - 3 * w, w, (p24.Bottom + 3 * w) - (p1.Top - 3 * w));
  } else {
    SDuzaRamka->SetBounds(p1.Left, p1.Bottom + 3 * w, 6 * w + (p24.Right - p1.Left), w);
  }
}

void TQuendilorovexMainForm::ShowCursor(int column, int row, bool visible, TColor colour) {
  const TRect cell = cellPanels[static_cast<size_t>(Cell(column, row))]->BoundsRect();
  SKursor->SetBounds(cell.Left - kCursorMargin, cell.Top - kCursorMargin,
                     cell.Width() + 2 * kCursorMargin, cell.Height() + 2 * kCursorMargin);
  SKursor->SetVisible(visible);
  SKursor->Brush()->SetColor(colour);
  SKursor->BringToFront();
  // The click catchers stay above every shape, so an empty place still takes its click; the
  // equal signs stay above the catchers, which would paint over them.
  for (TShape* catcher : clickCatchers) catcher->BringToFront();
  for (TLabel* sign : equalSigns) sign->BringToFront();
  Task().cursorColumn = column;
  Task().cursorRow = row;
}

void TQuendilorovexMainForm::SetAnswerFrame(int column, int row, bool lit, int kind) {
  if (column == 1 || column == 2 || !IsPairsTask()) {
    for (int r = 0; r < 4; ++r) {
      const TRect cell = cellPanels[static_cast<size_t>(Cell(column, r))]->BoundsRect();
      TShape* frame = answerFrames[static_cast<size_t>(r)];
      frame->SetBounds(cell.Left - 8, cell.Top - 8, cell.Width() + 16, cell.Height() + 16);
      frame->Pen()->SetWidth(8);
    }
  }
  if (row < 0 || row > 3) return;
  TShape* frame = answerFrames[static_cast<size_t>(row)];
  if (lit) {
    switch (kind) {
      case 0:
        frame->Pen()->SetColor(clGreen);
        break;
      case 1:
        frame->Pen()->SetColor(kRightGreen);
        break;
      case 2:
        frame->Pen()->SetColor(clRed);
        break;
      default:
        break;
    }
  } else {
    frame->Pen()->SetColor(clGreen);
    frame->Pen()->SetWidth(2);
  }
  frame->Show();
}

void TQuendilorovexMainForm::ResetBoard() {
  ShowCursor(0, 0, false, clGreen);
  SDuzaRamka->Hide();
  for (int k = 0; k < kCells; ++k) {
    cellPanels[static_cast<size_t>(k)]->Show();
    if (TCleverLabel* label = taskLabels[static_cast<size_t>(k)]) {
      label->SetCaption("Label" + std::to_string(k));
      label->Show();
    }
  }
  for (int r = 0; r < 4; ++r) {
    if (TCleverLabel* label = taskLabels[static_cast<size_t>(Cell(0, r))]) label->ClearHighlight();
    cellPanels[static_cast<size_t>(Cell(0, r))]->BringToFront();
  }
  SDuzaRamka->Pen()->SetColor(kFrameYellow);
  SDuzaRamka->Show();
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::ShowTask() {
  CCwiczenie& task = Task();
  const bool pairs = IsPairsTask();
  for (int k = 0; k < kCells; ++k) {
    cellPanels[static_cast<size_t>(k)]->Hide();
    if (TCleverLabel* label = taskLabels[static_cast<size_t>(k)]) label->SetWordWrap(true);
  }
  auto label = [this](int column, int row) -> TCleverLabel* {
    return taskLabels[static_cast<size_t>(Cell(column, row))];
  };
  const int fields = std::clamp(task.fieldCount, 0, 4);
  const int options = std::clamp(task.optionCount, 0, 4);
  if (taskLabels[0] == nullptr) return;
  if (pairs) {
    for (int r = 0; r < fields; ++r)
      label(0, r)->SetCaption(task.pairExpressions[static_cast<size_t>(r)]);
    for (int r = 0; r < options; ++r) label(2, r)->SetCaption(task.answers[static_cast<size_t>(r)]);
  } else {
    for (int r = 0; r < fields; ++r) label(0, r)->SetCaption(task.expression);
    for (int r = 0; r < options; ++r) label(2, r)->SetCaption(task.answers[static_cast<size_t>(r)]);
    label(0, 1)->SetCaption(kEmptySlot);
  }
  // The fitted sizes of the design were always overridden by one size for the whole board, so
  // only that size is set.
  const int fontSize = ClientHeight() / 40;
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* each = taskLabels[static_cast<size_t>(k)];
    TPanel* panel = cellPanels[static_cast<size_t>(k)];
    each->SetBounds(0, 0, panel->Width(), panel->Height());
    each->Font()->SetSize(fontSize);
  }
  for (TLabel* sign : equalSigns) sign->SetVisible(!pairs);
  for (int r = 0; r < 2; ++r) {
    TFontStyles style;
    if (!pairs) style.bits = fsBold;
    label(0, r)->Font()->SetStyle(style);
  }
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      const int state = CellState(column, row);
      const bool shown =
          state == kCellFixedText || state == kCellMovableAnswer || state == kCellCursorAnswer;
      cellPanels[static_cast<size_t>(Cell(column, row))]->SetVisible(shown);
      label(column, row)->SetVisible(shown);
    }
  }
  const std::array<std::string, 4> placed = engine.PlaceAnswers();
  for (int r = 0; r < fields; ++r) label(2, r)->SetCaption(placed[static_cast<size_t>(r)]);
}
