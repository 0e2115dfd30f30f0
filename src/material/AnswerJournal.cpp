#include "material/AnswerJournal.h"

#include <utility>

#include "ui/SysUtils.h"

CJournalTask JournalTask(const CZestaw& task, int32_t index, bool repeated) {
  CJournalTask drawn;
  drawn.identity = task.identity;
  drawn.index = index;
  drawn.repeated = repeated;
  drawn.expression = task.expression;
  drawn.correctText = task.correctText;
  drawn.options = task.options;
  drawn.kinds = task.kinds;
  return drawn;
}

void CAnswerJournal::Clear() {
  current_ = CAnswerEntry{};
  entries_.clear();
}

void CAnswerJournal::BeginTask(int32_t materialLevel, int32_t category,
                               std::vector<CJournalTask> tasks) {
  current_ = CAnswerEntry{};
  current_.materialLevel = materialLevel;
  current_.category = category;
  current_.tasks = std::move(tasks);
}

void CAnswerJournal::DropTask() { current_ = CAnswerEntry{}; }

CJournalPlacement CAnswerJournal::OptionPlacement(const std::optional<std::string>& placed,
                                                  bool right) const {
  CJournalPlacement placement;
  placement.right = right;
  if (!placed) return placement;
  placement.text = Trim(*placed);
  if (current_.tasks.empty()) return placement;
  // The board holds texts, not options: the option is the one with the text in the slot. The
  // answer is judged by its text too, so the correct option is taken whenever the text is its.
  const CJournalTask& task = current_.tasks.front();
  for (size_t k = 0; k < task.options.size(); ++k) {
    if (Trim(task.options[k]) != placement.text) continue;
    const bool isCorrect = task.kinds[k] == OptionKind::Correct;
    if (placement.answerOf < 0 || isCorrect) {
      placement.answerOf = static_cast<int32_t>(k);
      placement.kind = task.kinds[k];
    }
  }
  return placement;
}

CJournalPlacement CAnswerJournal::PairPlacement(size_t row,
                                                const std::optional<std::string>& placed,
                                                bool right) const {
  CJournalPlacement placement;
  placement.right = right;
  placement.kind = right ? OptionKind::Correct : OptionKind::Unknown;
  if (!placed) return placement;
  placement.text = Trim(*placed);
  // Whose answer the text is: the row's own task first, as the judging would have it.
  const std::vector<CJournalTask>& tasks = current_.tasks;
  if (row < tasks.size() && Trim(tasks[row].correctText) == placement.text) {
    placement.answerOf = static_cast<int32_t>(row);
    return placement;
  }
  for (size_t j = 0; j < tasks.size(); ++j) {
    if (Trim(tasks[j].correctText) == placement.text) {
      placement.answerOf = static_cast<int32_t>(j);
      break;
    }
  }
  return placement;
}

void CAnswerJournal::AddAttempt(bool right, const std::vector<std::optional<std::string>>& placed,
                                const std::vector<bool>& rowsRight) {
  CJournalAttempt attempt;
  attempt.right = right;
  for (size_t row = 0; row < placed.size(); ++row) {
    if (current_.category == 0) {
      attempt.placements.push_back(OptionPlacement(placed[row], right));
    } else {
      const bool rowRight = row < rowsRight.size() && rowsRight[row];
      attempt.placements.push_back(PairPlacement(row, placed[row], rowRight));
    }
  }
  current_.attempts.push_back(std::move(attempt));
}

void CAnswerJournal::MarkSolutionShown() { current_.solutionShown = true; }

void CAnswerJournal::FinishTask(const CWyniki& answer, int32_t hostParam1, int32_t hostParam2) {
  CAnswerEntry entry = std::move(current_);
  current_ = CAnswerEntry{};
  entry.hostParam1 = hostParam1;
  entry.hostParam2 = hostParam2;
  entry.sequence = static_cast<int32_t>(entries_.size());
  entry.trainingLevel = answer.taskLevel;
  entry.corrections = answer.wrongAttempts;
  entry.pauses = answer.pauses;
  entry.reactionTime = answer.reactionTime;
  entry.pauseTime = answer.pauseTime;
  entry.correct = answer.correct != 0;
  entry.timeExceeded = answer.timeExceeded != 0;
  entries_.push_back(std::move(entry));
}

std::vector<CAnswerEntry> CAnswerJournal::TakeEntries() {
  std::vector<CAnswerEntry> taken;
  taken.swap(entries_);
  return taken;
}
