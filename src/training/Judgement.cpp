// Judging an answer by its texts, marking the rows while it is judged, setting the board up for
// a correction, and showing the solution: the board model's work, with the settings that govern
// the frames. What was judged, and that the solution was shown, also goes into the journal.

#include <optional>
#include <string>
#include <vector>

#include "training/QuendilorovexForm.h"

bool TQuendilorovexMainForm::CheckAnswer(bool withFrame) {
  const bool verdict = board_.CheckAnswer();
  if (withFrame && ErrorsFramed()) board_.ShowVerdict(verdict);
  return verdict;
}

void TQuendilorovexMainForm::RecordAttempt(bool verdict) {
  const std::vector<std::optional<std::string>> placed = board_.PlacedAnswers();
  std::vector<bool> rowsRight;
  for (size_t row = 0; row < placed.size(); ++row)
    rowsRight.push_back(board_.RowOk(static_cast<int>(row)));
  engine.journal.AddAttempt(verdict, placed, rowsRight);
}

void TQuendilorovexMainForm::MarkAnswers() { board_.MarkAnswers(); }

void TQuendilorovexMainForm::ClearWrongAnswers() { board_.ClearWrongAnswers(); }

void TQuendilorovexMainForm::SetUpCorrection() { board_.SetUpCorrection(ErrorsAnalysed()); }

void TQuendilorovexMainForm::ShowSolution() {
  engine.journal.MarkSolutionShown();
  board_.ShowSolution(ErrorsAnalysed(), ErrorsFramed());
  ShowAnswerButtons(false);
}

void TQuendilorovexMainForm::MarkSolution() {
  board_.MarkSolution(ErrorsAnalysed(), ErrorsFramed());
}
