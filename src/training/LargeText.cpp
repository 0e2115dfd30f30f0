// Large task texts ("Duży tekst"): the task's texts at the largest size, between the standard
// size of the screen (and never below kLargeTaskTextMinPoints) and client height /
// kLargeTextPerHeight, at which every text of the task fits its cell whole with its lines
// spaced 1.5, and the cells grown to hold them. The columns take the whole width of the board;
// the rows take the height they need, never less than the standard cells, with room between
// them for the frames. Only when even the smallest of those sizes leaves a text cut is the size
// taken further down: a text is never cut.

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>

#include "panels/UntCleverLabel.h"
#include "training/QuendilorovexForm.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"

namespace {

// The big frame reaches three of its 8-pixel pens beyond the cells it encloses, and the frames
// of two neighbouring cells need 8 pixels each between them.
constexpr int kFrameReach = 26;
constexpr int kRowGap = 18;
// Between the expression row and the first option: the big frame (or the separator line) below
// the row, and the cursor's band above the option.
constexpr int kOptionsBelowRow = 40;
// Below the last option: its frame's band and a little air above the control bar.
constexpr int kOptionsBottom = 10;
// Inside a cell, above and below its text: the cell's border and a few pixels of air.
constexpr int kCellPadding = 7;
// A text's label is 9/10 of its cell (StartNextTask), a margin at either side.
constexpr int LabelWidth(int cellWidth) { return 9 * cellWidth / 10; }

// The share of the columns' width the expressions take, in percent: tried in turn for each
// size, so that a long expression beside short answers (or the other way round) gets the room.
constexpr int kPairsShares[] = {34, 28, 40};
constexpr int kOptionsShares[] = {42, 36, 48};

struct PairsColumns {
  int margin;
  int answersToPlaces;  // the gap the big frame's edge and the answers' cursor band share
  int placesToExpressions;
  int expressions;
  int answers;  // the answers and their places alike
};

PairsColumns PairsColumnsFor(int W, int share) {
  PairsColumns c{};
  c.margin = std::max(W / 40, kFrameReach);
  c.answersToPlaces = std::max(W / 30, 36);
  c.placesToExpressions = std::max(W / 40, kRowGap);
  const int avail = W - 2 * c.margin - c.answersToPlaces - c.placesToExpressions;
  c.expressions = avail * share / 100;
  c.answers = (avail - c.expressions) / 2;
  return c;
}

struct OptionsColumns {
  int margin;
  int gap;  // between the expression and the slot, where the equal sign stands
  int expression;
  int options;  // the slot and the options alike
};

OptionsColumns OptionsColumnsFor(int W, int share) {
  OptionsColumns c{};
  c.margin = std::max(W / 32, kFrameReach);
  c.gap = std::max(W / 12, 60);
  const int avail = W - 2 * c.margin - c.gap;
  c.expression = avail * share / 100;
  c.options = avail - c.expression;
  return c;
}

}  // namespace

int TQuendilorovexMainForm::TaskTextSize() const {
  return taskLabels[0] != nullptr ? taskLabels[0]->Font()->Size() : 0;
}

int TQuendilorovexMainForm::CellHeightFor(const std::string& text, int width, int points,
                                          bool bold) {
  if (!measureLabel_) {
    measureLabel_ = std::make_unique<TCleverLabel>(nullptr);
    measureLabel_->SetAutoSize(false);
    measureLabel_->SetWordWrap(true);
    measureLabel_->SetShowAccelChar(false);
    measureLabel_->SetLineSpacing(kLargeLineSpacingPercent);
    // The task labels take the board's font.
    measureLabel_->Font()->Assign(*CenterPanel->Font());
  }
  TCleverLabel& label = *measureLabel_;
  label.Font()->SetSize(points);
  label.Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
  label.SetBounds(0, 0, width, 1 << 20);
  label.SetCaption(Trim(text));
  if (!label.TextFits()) return -1;
  return label.TextBlockHeight() + 2 * kCellPadding;
}

void TQuendilorovexMainForm::FitLargeText(int W, int H) {
  const int C = ClientHeight();
  const int smallest = std::max(kLargeTaskTextMinPoints, C / 40);
  const int largest = std::max(smallest, C / kLargeTextPerHeight);
  // Never lower than the standard cells.
  const int standardHeight = H / 7;
  const CCwiczenie& task = Task();
  const bool pairs = engine.IsPairsTask();
  auto tallest = [&](const auto& texts, int width, int points, bool bold) {
    int tallest = standardHeight;
    for (const std::string& text : texts) {
      if (Trim(text).empty()) continue;
      const int h = CellHeightFor(text, width, points, bold);
      if (h < 0) return -1;
      tallest = std::max(tallest, h);
    }
    return tallest;
  };
  // The board's height the cells take at a size and a share, or -1 when a text does not fit.
  auto measure = [&](int points, int share, LargeFit& fit) {
    fit.points = points;
    fit.expressionShare = share;
    if (pairs) {
      const PairsColumns c = PairsColumnsFor(W, share);
      const int expressions =
          tallest(task.pairExpressions, LabelWidth(c.expressions), points, false);
      const int answers = tallest(task.answers, LabelWidth(c.answers), points, false);
      if (expressions < 0 || answers < 0) return -1;
      fit.firstRowHeight = fit.rowHeight = std::max(expressions, answers);
      return 2 * kFrameReach + 4 * fit.rowHeight + 3 * kRowGap;
    }
    const OptionsColumns c = OptionsColumnsFor(W, share);
    const int width = LabelWidth(c.options);
    // The slot shows an option in bold, as it shows the expression.
    const int expression =
        tallest(std::array{task.expression}, LabelWidth(c.expression), points, true);
    const int inSlot = tallest(task.answers, width, points, true);
    fit.rowHeight = tallest(task.answers, width, points, false);
    if (expression < 0 || inSlot < 0 || fit.rowHeight < 0) return -1;
    fit.firstRowHeight = std::max(expression, inSlot);
    return kFrameReach + fit.firstRowHeight + kOptionsBelowRow + 4 * fit.rowHeight + 3 * kRowGap +
           kOptionsBottom;
  };
  const std::span<const int> shares =
      pairs ? std::span<const int>(kPairsShares) : std::span<const int>(kOptionsShares);
  for (int points = largest; points >= 1; --points) {
    // Of the shares at which every text fits, the one that needs the least height.
    std::optional<LargeFit> best;
    int bestHeight = 0;
    for (const int share : shares) {
      LargeFit fit;
      const int height = measure(points, share, fit);
      if (height < 0 || height > H || (best && height >= bestHeight)) continue;
      best = fit;
      bestHeight = height;
    }
    if (best) {
      largeFit_ = *best;
      return;
    }
  }
  // Not even the smallest size fits (a text beyond what the material may hold): the cells
  // take what they need at it, and the board shows what it can.
  largeFit_ = LargeFit{};
  largeFit_.points = 1;
  if (measure(1, shares.front(), largeFit_) < 0) {
    largeFit_.firstRowHeight = largeFit_.rowHeight = standardHeight;
  }
}

void TQuendilorovexMainForm::LayoutLargePairs(int W, int H) {
  const PairsColumns c = PairsColumnsFor(W, largeFit_.expressionShare);
  const int h = largeFit_.rowHeight;
  // The rows spread over the board, as far apart as the standard rows at most.
  const int gap = std::clamp((H - 2 * kFrameReach - 4 * h) / 3, kRowGap, std::max(kRowGap, H / 10));
  const int top = std::max(kFrameReach, (H - 4 * h - 3 * gap) / 2);
  int left0 = c.margin;
  int left1 = left0 + c.expressions + c.placesToExpressions;
  int left2 = left1 + c.answers + c.answersToPlaces;
  if (mirrored) {
    left0 = W - c.margin - c.expressions;
    left1 = left0 - c.placesToExpressions - c.answers;
    left2 = left1 - c.answersToPlaces - c.answers;
  }
  for (int r = 0; r < kRows; ++r) {
    const int y = top + r * (h + gap);
    cellPanels[static_cast<size_t>(Cell(0, r))]->SetBounds(left0, y, c.expressions, h);
    cellPanels[static_cast<size_t>(Cell(1, r))]->SetBounds(left1, y, c.answers, h);
    cellPanels[static_cast<size_t>(Cell(2, r))]->SetBounds(left2, y, c.answers, h);
  }
}

void TQuendilorovexMainForm::LayoutLargeOptions(int W, int H) {
  const OptionsColumns c = OptionsColumnsFor(W, largeFit_.expressionShare);
  const int first = largeFit_.firstRowHeight;
  const int h = largeFit_.rowHeight;
  const int room = H - kFrameReach - kOptionsBottom - first - kOptionsBelowRow - 4 * h;
  const int gap = std::clamp(room / 4, kRowGap, std::max(kRowGap, H / 12));
  const int used = first + kOptionsBelowRow + 4 * h + 3 * gap;
  const int top = kFrameReach + std::max(0, (H - kFrameReach - kOptionsBottom - used) / 2);
  const int slotLeft = c.margin + c.expression + c.gap;
  for (int r = 0; r < kRows; ++r) {
    // The expression, and the cells this category leaves empty, in the first column.
    if (r != 1)
      cellPanels[static_cast<size_t>(Cell(0, r))]->SetBounds(c.margin, top, c.expression, first);
  }
  cellPanels[static_cast<size_t>(Cell(0, 1))]->SetBounds(slotLeft, top, c.options, first);
  const int optionsTop = top + first + kOptionsBelowRow;
  for (int r = 0; r < kRows; ++r) {
    const TRect under = cellPanels[static_cast<size_t>(Cell(0, r))]->BoundsRect();
    cellPanels[static_cast<size_t>(Cell(1, r))]->SetBounds(under.Left, under.Top, c.options, first);
    cellPanels[static_cast<size_t>(Cell(2, r))]->SetBounds(slotLeft, optionsTop + r * (h + gap),
                                                           c.options, h);
  }
}
