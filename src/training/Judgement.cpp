// Judging an answer by its texts, marking the rows while it is judged, setting the board up for
// a correction, and showing the solution: the board model's work, with the settings that govern
// the frames.

#include "training/QuendilorovexForm.h"

bool TQuendilorovexMainForm::CheckAnswer(bool withFrame) {
  const bool verdict = board_.CheckAnswer();
  if (withFrame && ErrorsFramed()) board_.ShowVerdict(verdict);
  return verdict;
}

void TQuendilorovexMainForm::MarkAnswers() { board_.MarkAnswers(); }

void TQuendilorovexMainForm::ClearWrongAnswers() { board_.ClearWrongAnswers(); }

void TQuendilorovexMainForm::SetUpCorrection() { board_.SetUpCorrection(ErrorsAnalysed()); }

void TQuendilorovexMainForm::ShowSolution() {
  board_.ShowSolution(ErrorsAnalysed(), ErrorsFramed());
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::MarkSolution() {
  board_.MarkSolution(ErrorsAnalysed(), ErrorsFramed());
}
