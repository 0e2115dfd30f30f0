#pragma once
// The answer journal: for every task the training records (one for every answer record of the
// results, and nothing for a task that never finished), which tasks were on the board, every
// judged attempt in order with what the patient had put where, and how the task ended. The
// engine begins an entry when it draws a task; the exercise window adds the attempts when it
// judges an answer, says when the solution is shown, and finishes the entry together with the
// task's answer record.
//
// The journal only listens: keeping it changes nothing of the training, its records or its log.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "material/Cwyniki.h"
#include "material/OptionKind.h"
#include "material/Quendilorovexclasses.h"
#include "ui/DateTime.h"

// One task of an entry as it was drawn: a four-options task has one, a four-pairs task four, in
// the order of their expressions on the board (top first).
struct CJournalTask {
  std::string identity;
  int32_t index = -1;     // the task's position in its material level (0-based)
  bool repeated = false;  // drawn first because the host asked to bring it back
  std::string expression;
  std::string correctText;
  std::array<std::string, 4> options;  // in the material's order
  std::array<OptionKind, 4> kinds = {};
};

// What one place held when an attempt was judged: four options have one place, the slot; four
// pairs one beside each expression.
struct CJournalPlacement {
  // Four options: the option (0..3, in the material's order) in the slot. Four pairs: the task
  // of the entry (0..3) whose answer was put beside this row's expression. -1: nothing there.
  int32_t answerOf = -1;
  // The option's kind; in four pairs Correct for a right row, Unknown otherwise.
  OptionKind kind = OptionKind::Unknown;
  bool right = false;
  std::string text;  // trimmed; empty when nothing was there
};

struct CJournalAttempt {
  bool right = false;  // the verdict
  std::vector<CJournalPlacement> placements;
};

struct CAnswerEntry {
  int32_t hostParam1 = 0;  // the training's two host values
  int32_t hostParam2 = 0;
  int32_t sequence = 0;       // 0-based number of the entry in its training
  int32_t trainingLevel = 0;  // the answer record's 1-based level (`taskLevel`)
  int32_t materialLevel = 0;  // 1-based material level the tasks were drawn from
  int32_t category = 0;       // 0 an expression and four options, 1 four pairs
  std::vector<CJournalTask> tasks;
  std::vector<CJournalAttempt> attempts;
  int32_t corrections = 0;  // corrections used: the answer record's wrong attempts
  int32_t pauses = 0;
  TDateTime reactionTime = 0.0;  // as in the answer record
  TDateTime pauseTime = 0.0;
  bool correct = false;
  bool timeExceeded = false;
  bool solutionShown = false;
};

class CAnswerJournal {
 public:
  // A new training: no entry, no task on the board.
  void Clear();
  // A task was drawn: the entry of the task on the board starts over with these tasks.
  void BeginTask(int32_t materialLevel, int32_t category, std::vector<CJournalTask> tasks);
  // No task is on the board (a draw that ended the training instead).
  void DropTask();
  // An answer was judged. `placed` holds, per place (one for four options, one per row for four
  // pairs), the text put there or nothing; `rowsRight` the verdict of each row of four pairs.
  void AddAttempt(bool right, const std::vector<std::optional<std::string>>& placed,
                  const std::vector<bool>& rowsRight);
  void MarkSolutionShown();
  // The task ended and was recorded with `answer`: its entry joins the training's.
  void FinishTask(const CWyniki& answer, int32_t hostParam1, int32_t hostParam2);

  const std::vector<CAnswerEntry>& Entries() const { return entries_; }
  // The training's entries, leaving none.
  std::vector<CAnswerEntry> TakeEntries();

 private:
  CJournalPlacement OptionPlacement(const std::optional<std::string>& placed, bool right) const;
  CJournalPlacement PairPlacement(size_t row, const std::optional<std::string>& placed,
                                  bool right) const;

  CAnswerEntry current_;
  std::vector<CAnswerEntry> entries_;
};

// The journal's view of a drawn task of the bank.
CJournalTask JournalTask(const CZestaw& task, int32_t index, bool repeated);
