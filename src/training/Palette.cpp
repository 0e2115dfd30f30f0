// The colours of the training screen in the look in force: the board's controls from the
// palette at every showing (the standard palette gives them the colours they were built with,
// so a training in the standard look is painted as it always was), and in high contrast the
// control bar of the showing and the feedback words it shows.

#include "panels/ControlButton.h"
#include "panels/UntCleverLabel.h"
#include "panels/UntControlPanel.h"
#include "training/BoardFrame.h"
#include "training/QuendilorovexForm.h"
#include "ui/Label.h"
#include "ui/Panel.h"
#include "ui/Shape.h"

void TQuendilorovexMainForm::ApplyPalette() {
  const BoardPalette& p = *palette_;
  SetColor(p.board);
  CenterPanel->SetColor(p.board);
  for (int k = 0; k < kCells; ++k) {
    const auto i = static_cast<size_t>(k);
    // The cells of the first two rows have the board colour of their own; the others follow
    // the centre panel's.
    if (k % kRows < 2) cellPanels[i]->SetColor(p.board);
    TShape* face = cellShapes[i];
    face->Brush()->SetColor(p.cell);
    face->Pen()->SetColor(p.cellBorder);
    face->Pen()->SetWidth(p.cellBorderWidth);
    if (TCleverLabel* label = taskLabels[i]) label->Font()->SetColor(p.text);
  }
  SDuzaRamka->Brush()->SetColor(p.board);
  for (TBoardFrame* frame : answerFrames) frame->Brush()->SetColor(p.board);
  SKursor->Pen()->SetColor(p.cursor.pen);
  SKursor->Pen()->SetWidth(p.cursor.width);
  SKursor->SetPattern(p.cursor.pattern);
  for (TLabel* sign : equalSigns) sign->Font()->SetColor(p.text);
  LInfo->Font()->SetColor(p.text);
  LSecInfo->Font()->SetColor(p.text);
}

void TQuendilorovexMainForm::RecolourControlBar() {
  if (controlBar == nullptr || screen_.contrast != Contrast::High) return;
  const BarPalette& b = HighContrastBar();
  controlBar->SetColor(b.ground);
  if (TPanel* box = controlBar->InfoBox()) box->SetColor(b.infoBox);
  for (int s = 0; s < ControlPanel::kSlots; ++s) {
    const auto slot = static_cast<ControlPanel::Slot>(s);
    ControlButton* button = controlBar->Button(slot);
    if (button == nullptr) continue;
    TColor caption = b.other;
    if (slot == ControlPanel::Slot::Tak || slot == ControlPanel::Slot::Dobrze) caption = b.right;
    if (slot == ControlPanel::Slot::Nie || slot == ControlPanel::Slot::Zle) caption = b.wrong;
    button->Font()->SetColor(caption);
    button->Canvas()->Font()->SetColor(caption);
    button->SetColor(b.buttonFace);
    button->SetBorderColor(b.buttonBorder);
  }
  // The readouts are small: thin strokes of a coloured ink come out lighter than the ink
  // itself, so they are all black, their captions saying which is which, and the values bold.
  for (int row = 1; row <= ControlPanel::kInfoRows; ++row) {
    if (TLabel* caption = controlBar->ReadoutCaption(row)) caption->Font()->SetColor(b.text);
    if (TLabel* value = controlBar->ReadoutValue(row)) {
      value->Font()->SetColor(b.text);
      value->Font()->SetStyle(TFontStyles{fsBold});
    }
  }
}
