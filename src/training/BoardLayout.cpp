// The geometry of the task board: both task categories at every window size, mirrored or not,
// the big frame as a frame or a separator, and the cursor highlight and the answer frames around
// the cells the board model puts them on.

#include <algorithm>

#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/BoardFrame.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

namespace {

constexpr int kBigFramePen = 8;
constexpr int kCursorMargin = 8;
constexpr int kFrameMargin = 8;

}  // namespace

void TQuendilorovexMainForm::FormResize(TObject*) {
  if (!Visible() || loadFailed) return;
  const int C = ClientHeight();
  const int barHeight = C / 8;
  if (controlBar != nullptr) controlBar->SetBounds(0, C - barHeight, ClientWidth(), barHeight);
  CenterPanel->SetBounds(0, 0, ClientWidth(), C - barHeight);
  const int W = CenterPanel->Width();
  const int H = CenterPanel->Height();
  if (screen_.text == TextSize::Large) {
    FitLargeText(W, H);
    if (engine.IsPairsTask()) {
      LayoutLargePairs(W, H);
    } else {
      LayoutLargeOptions(W, H);
    }
  } else if (engine.IsPairsTask()) {
    LayoutPairs(W, H);
  } else {
    LayoutOptions(W, H);
  }
  LayoutBigFrame();

  // A new layout parks the answer frames around the answers, hidden.
  board_.ParkAnswerFrames();
  for (int i = 0; i < 8; ++i) {
    TShape* catcher = clickCatchers[static_cast<size_t>(i)];
    catcher->SetBoundsRect(cellPanels[static_cast<size_t>(Cell(1 + i / 4, i % 4))]->BoundsRect());
    catcher->Brush()->SetColor(CenterPanel->Color());
    catcher->Pen()->SetColor(CenterPanel->Color());
  }
  PlaceEqualSigns(W);
  // The task labels keep the margins a task gives them, and the cursor highlight its cell.
  // Large texts take the size the cells were grown for.
  for (int k = 0; k < kCells; ++k) {
    TCleverLabel* label = taskLabels[static_cast<size_t>(k)];
    if (label == nullptr) continue;
    TPanel* panel = cellPanels[static_cast<size_t>(k)];
    const int pw = panel->Width();
    label->SetBounds(pw / 20, 0, 9 * pw / 10, panel->Height());
    if (screen_.text == TextSize::Large) label->Font()->SetSize(largeFit_.points);
  }
  PlaceCursorFrame();
}

void TQuendilorovexMainForm::PlaceEqualSigns(int W) {
  TPanel* place0 = cellPanels[static_cast<size_t>(Cell(1, 0))];
  TPanel* answer0 = cellPanels[static_cast<size_t>(Cell(2, 0))];
  TPanel* expression = cellPanels[static_cast<size_t>(Cell(0, 0))];
  TPanel* slot = cellPanels[static_cast<size_t>(Cell(0, 1))];
  for (TLabel* sign : equalSigns) {
    if (screen_.text == TextSize::Large) {
      // The sign grows with the texts it stands between.
      sign->Font()->SetSize(std::max(28, 3 * largeFit_.points / 2));
      // The cells of large texts leave the sign the gap between the expression and the slot.
      sign->SetLeft((expression->BoundsRect().Right + slot->Left() - sign->Width()) / 2);
      sign->SetTop(slot->Top() + slot->Height() / 2 - sign->Height() / 2);
      continue;
    }
    sign->Font()->SetSize(28);
    sign->SetLeft(answer0->Left() - W / 20 - sign->Width());
    sign->SetTop(place0->Top() + place0->Height() / 2 - sign->Height() / 2);
  }
}

// At W = 960 the columns start at 30, 302 and 634, with widths 240, 300 and 300. Mirrored, they
// start at 690, 358 and 30, so they run from right to left.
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
  // Column 1 takes over the places of column 0, three of which coincide, and column 2 is stacked
  // below the top row. At H = 525 the top row spans 36 to 111 and column 2 starts at 139, 226, 313
  // and 400.
  for (int r = 0; r < 4; ++r) {
    const TRect under = cellPanels[static_cast<size_t>(Cell(0, r))]->BoundsRect();
    cellPanels[static_cast<size_t>(Cell(1, r))]->SetBounds(under.Left, under.Top, width1, h);
    cellPanels[static_cast<size_t>(Cell(2, r))]->SetBounds(slotLeft, H / 10 + (r + 1) * s, width1,
                                                           h);
  }
}

void TQuendilorovexMainForm::LayoutBigFrame() {
  const int w = kBigFramePen;
  SDuzaRamka->Pen()->SetWidth(palette_->bigFrame[static_cast<size_t>(board_.Big().ink)].width);
  const TRect p1 = cellPanels[static_cast<size_t>(Cell(0, 0))]->BoundsRect();
  const TRect p11 = cellPanels[static_cast<size_t>(Cell(1, 0))]->BoundsRect();
  const TRect p14 = cellPanels[static_cast<size_t>(Cell(1, 3))]->BoundsRect();
  const TRect p21 = cellPanels[static_cast<size_t>(Cell(2, 0))]->BoundsRect();
  const TRect p24 = cellPanels[static_cast<size_t>(Cell(2, 3))]->BoundsRect();
  const bool pairs = engine.IsPairsTask();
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

void TQuendilorovexMainForm::PlaceCursorFrame() {
  // Sets only the position; CursorChanged decides on visibility. The shape lies behind the panel,
  // so just an 8-pixel rim shows around a visible cell.
  const TRect cell =
      cellPanels[static_cast<size_t>(Cell(board_.CursorColumn(), board_.CursorRow()))]
          ->BoundsRect();
  SKursor->SetBounds(cell.Left - kCursorMargin, cell.Top - kCursorMargin,
                     cell.Width() + 2 * kCursorMargin, cell.Height() + 2 * kCursorMargin);
}

void TQuendilorovexMainForm::PlaceAnswerFrames() {
  // Hidden frames are placed too, so each is already in position when AnswerFramesChanged shows
  // it.
  for (int r = 0; r < kRows; ++r) {
    const TRect cell =
        cellPanels[static_cast<size_t>(Cell(board_.FramesColumn(), r))]->BoundsRect();
    answerFrames[static_cast<size_t>(r)]->SetBounds(
        cell.Left - kFrameMargin, cell.Top - kFrameMargin, cell.Width() + 2 * kFrameMargin,
        cell.Height() + 2 * kFrameMargin);
  }
}
