// Read-aloud in the exercise window: the task's expressions spoken when it appears, an answer
// spoken when the cursor reaches it, and again on the key "P" (powtórz). The input keys of the
// task leave P free, and like Tab it builds no answer, so it works whatever the keyboard
// setting says. Speech is only heard while the patient answers: the window stops it whenever
// answering ends (the answer given, the answer time over, a pause, Esc, the end of the
// training) and before any sound of its own.

#include <vector>

#include "base/Cp1250.h"
#include "training/QuendilorovexForm.h"
#include "ui/SysUtils.h"

std::string TQuendilorovexMainForm::CellSpeech(int column, int row) const {
  std::string text = Trim(board_.CellAt(column, row).text);
  if (text == kEmptySlot || text == kUnknownAnswer) return "";
  return text;
}

std::string TQuendilorovexMainForm::CursorSpeech() const {
  if (!board_.CursorShown()) return "";
  return CellSpeech(board_.CursorColumn(), board_.CursorRow());
}

void TQuendilorovexMainForm::SayTask() {
  cursorSpoken_ = CursorSpeech();
  if (!readAloud_.On()) return;
  std::vector<std::string> texts;
  const int expressions = engine.IsPairsTask() ? kRows : 1;
  for (int r = 0; r < expressions; ++r) {
    if (!board_.CellAt(0, r).shown) continue;
    if (std::string text = CellSpeech(0, r); !text.empty()) texts.push_back(std::move(text));
  }
  readAloud_.Say(std::move(texts));
}

void TQuendilorovexMainForm::SayAgain() {
  const int column = board_.CursorColumn();
  const int row = board_.CursorRow();
  const std::string answer = CursorSpeech();
  if (answer.empty()) {
    SayTask();
    return;
  }
  // A placed answer: four options, the slot beside the expression; four pairs, a place of the
  // middle column beside the expression of its row.
  const bool placed = engine.IsPairsTask() ? column == 1 : column == 0 && row == 1;
  std::vector<std::string> texts;
  if (placed) {
    if (std::string expression = CellSpeech(0, engine.IsPairsTask() ? row : 0); !expression.empty())
      texts.push_back(std::move(expression));
  }
  texts.push_back(answer);
  cursorSpoken_ = answer;
  readAloud_.Say(std::move(texts));
}

void TQuendilorovexMainForm::AfterInput() {
  if (!readAloud_.On() || !machine_.TakesAnswers()) return;
  const std::string text = CursorSpeech();
  if (text == cursorSpoken_) return;
  cursorSpoken_ = text;
  // Reaching an empty place says nothing, and leaves what is being said to go on.
  if (!text.empty()) readAloud_.Say({text});
}
