// The journal's attempts and solutions, the answer records of finished tasks and the levels a
// pause shows, written where the engine keeps them.

#include "training/EngineRecords.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/DateTime.h"

void EngineRecords::AnswerJudged(bool right) {
  const std::vector<std::optional<std::string>> placed = board_.PlacedAnswers();
  std::vector<bool> rowsRight;
  for (size_t row = 0; row < placed.size(); ++row)
    rowsRight.push_back(board_.RowOk(static_cast<int>(row)));
  engine_.journal.AddAttempt(right, placed, rowsRight);
}

void EngineRecords::SolutionShown() { engine_.journal.MarkSolutionShown(); }

void EngineRecords::TaskFinished() {
  const CCwiczenie& task = engine_.exercise;
  const CProperties& props = engine_.props;
  CWyniki answer;
  answer.pauses = task.pauses;
  answer.wrongAttempts = std::min(task.wrongAttempts, std::max(props.corrections, 0));
  answer.pauseTime = task.pauseTime;
  answer.reactionTime = Now() - task.shownAt - task.pauseTime;
  answer.correct = task.correct;
  answer.timeExceeded = task.timeExceeded;
  answer.taskLevel = engine_.CurrentLevel();
  answer.soundRepeats = 0;
  engine_.RecordAnswer(answer);
}

void EngineRecords::PauseBegun() {
  // Both levels on the scale of the mode in force: the start level was read from that mode's
  // up-down, and the level now is the one that mode moves.
  TRN_RESULTS& record = engine_.trainingRecord;
  record.levelStart = engine_.startLevel;
  record.levelStop = engine_.CurrentLevel();
}
