#pragma once
// The answers of a training's tasks as the workstation keeps them: one entry for each task the
// training recorded (the module's answer journal), with the tasks on its board and every judged
// attempt, place by place. Texts are UTF-8. The functions below read what a therapist wants to
// know out of them (which tasks were missed, the kinds of the errors, the tasks brought back),
// the same way for the record view, the patient's view, the report and the stores' queries.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The kinds of an option, by the names the stores, the files and the JSON use: the correct
// answer, the expression read word for word, a meaning of the same field that is another one,
// a statement that has nothing to do with the expression, and a wrong option whose kind the
// material does not say. In four pairs a right row is "correct" and a wrong or empty one
// "unknown": the kinds of error belong to the four-options tasks.
constexpr const char* kKindCorrect = "correct";
constexpr const char* kKindLiteral = "literal";
constexpr const char* kKindRelated = "related";
constexpr const char* kKindUnrelated = "unrelated";
constexpr const char* kKindUnknown = "unknown";

// What one place held when an attempt was judged (four options: the slot; four pairs: the place
// beside the expression of the entry's task in the same position).
struct StoredPlacement {
  int32_t answerOf = -1;  // four options: the option, 0..3 in the material's order; four pairs:
                          // the task whose answer was put here; -1 for an empty place
  std::string kind = kKindUnknown;
  bool right = false;
  std::string text;  // what the place showed
};

struct StoredAttempt {
  bool right = false;                   // the verdict
  std::vector<StoredPlacement> placed;  // 1 for four options, 4 for four pairs
};

// One task on the entry's board.
struct StoredAnswerTask {
  std::string id;         // the task's identity, 12 hexadecimal digits
  int32_t index = 0;      // its position in its material level
  bool repeated = false;  // drawn first because the host asked to bring it back
  std::string expression;
  std::string correctText;
};

// Entries are of one of two categories, by the names the stores use.
constexpr const char* kAnswerOptions = "options";
constexpr const char* kAnswerPairs = "pairs";

struct StoredAnswer {
  int32_t sequence = 0;  // the entry's number in its training, from 0
  int32_t trainingLevel = 0;
  int32_t materialLevel = 0;
  std::string category = kAnswerOptions;
  bool correct = false;  // finally answered right
  bool timeExceeded = false;
  bool solutionShown = false;
  int32_t corrections = 0;
  int32_t pauses = 0;
  int32_t reactionMs = 0;
  int32_t pauseMs = 0;
  std::vector<StoredAnswerTask> tasks;
  std::vector<StoredAttempt> attempts;
};

// Whether the entry's task `task` was right in the attempt `attempt`: four options, the
// attempt's verdict; four pairs, the row beside the task's expression.
bool TaskRightIn(const StoredAnswer& entry, size_t task, size_t attempt);
// Right at the first attempt: without a correction. A task whose time ran out before any attempt
// was not. A task that was not is "missed": it is what the record lists and Powtórki brings back.
bool TaskRightFirst(const StoredAnswer& entry, size_t task);
// Right at the last attempt (four options: the entry's verdict).
bool TaskRightFinally(const StoredAnswer& entry, size_t task);

// The wrong four-options attempts of a training by the kind of the option chosen.
struct ErrorKinds {
  int literal = 0;
  int related = 0;
  int unrelated = 0;
  int unknown = 0;  // options of a material without kinds
  int Total() const { return literal + related + unrelated + unknown; }
  bool operator==(const ErrorKinds&) const = default;
};
ErrorKinds CountErrorKinds(const std::vector<StoredAnswer>& entries);
// "odczytanie dosłowne: 5, znaczenie pokrewne: 2, niezwiązane: 0", with ", nieokreślone: N"
// when errors without a kind are among them.
std::string ErrorKindsText(const ErrorKinds& errors);
// The share of literal readings among the errors in percent; negative without an error.
double LiteralShare(const ErrorKinds& errors);
// The Polish name of a kind ("odczytanie dosłowne", ...; "poprawna" for the correct answer).
std::string KindText(const std::string& kind);

// What the patient's view and the report show of one training.
struct TrainingAnswerSummary {
  std::string trainingKey;
  double startStamp = 0.0;
  double storedAt = 0.0;
  int32_t visit = 0;
  int entries = 0;  // answer entries kept; 0 for a training stored without them
  int tasks = 0;    // tasks on their boards
  int missed = 0;   // tasks not right at their first attempt
  ErrorKinds errors;
  int repeated = 0;       // tasks brought back
  int repeatedRight = 0;  // of them, right at their first attempt
};

// A task missed in one training, and how often (a task drawn twice may be missed twice).
struct MissedTaskRow {
  std::string trainingKey;
  std::string taskId;
  std::string expression;
  std::string correctText;
  int misses = 0;
};

// The answers of a patient's newest trainings as the stores count them: one summary a training,
// newest first, and the tasks missed in them. A store counts them in its database; a training
// that is only on this workstation is counted here (SummariseTraining) and merged.
struct AnswerSummaryRows {
  std::vector<TrainingAnswerSummary> trainings;
  std::vector<MissedTaskRow> missed;
};

// The rows of one training counted from its entries.
void SummariseTraining(const std::string& trainingKey, double startStamp, double storedAt,
                       int32_t visit, const std::vector<StoredAnswer>& entries,
                       AnswerSummaryRows& into);
// Puts the rows of `more` among those of `into`, newest first by when they were stored, keeps
// the newest `trainings` and the missed tasks of those alone.
void MergeSummaryRows(AnswerSummaryRows& into, AnswerSummaryRows more, int trainings);

// A task missed most often in the trainings summarised: in how many of them it was missed, how
// often in all, and when last.
struct MissedItem {
  std::string taskId;
  std::string expression;
  std::string correctText;
  int trainings = 0;
  int misses = 0;
  double lastMissed = 0.0;
};
// The `count` tasks missed in the most trainings, the one missed most recently first among
// equals.
std::vector<MissedItem> MostMissed(const AnswerSummaryRows& rows, size_t count);

// A task to bring back: missed in an earlier training and not answered right at its first
// attempt in two different trainings since.
struct RepeatCandidate {
  std::string taskId;
  std::string expression;
  std::string correctText;
  int missedIn = 0;         // trainings it was missed in
  double lastMissed = 0.0;  // the start of the last of them
  int rightSince = 0;       // trainings since then that answered it right (0 or 1)
};
// How many trainings answering a task right bring it back no more.
constexpr int kRightTrainingsToStop = 2;
// At most this many tasks are brought back in one training: one block of the shipped material
// (a level's 24 tasks, each drawn once; in four pairs six sets of four). The module draws the
// tasks brought back first, each once, so a training never spends more than one block's worth of
// tasks on earlier misses, whatever levels they belong to; the most recently missed go first.
constexpr int kMaxRepeatTasks = 24;

// How many of a patient's newest trainings the patient's view and the report count.
constexpr int kSummaryTrainings = 20;

// A training as an export of the answers names it.
struct AnswerTraining {
  std::string trainingKey;
  int32_t patient = 0;
  int32_t visit = 0;
  double startStamp = 0.0;
};

// One line of the answers' export: a place of an attempt (four options have one place an
// attempt, four pairs four), or, for a task whose time ran out before any attempt, the task
// alone.
struct AnswerRow {
  const AnswerTraining* training = nullptr;
  const StoredAnswer* entry = nullptr;
  size_t task = 0;                          // the entry's task of this place
  int attempt = -1;                         // from 0; -1 without an attempt
  const StoredPlacement* placed = nullptr;  // null without an attempt
  bool attemptRight = false;
};
// Called for each row in order; false stops (the file could not be written).
using AnswerRowSink = std::function<bool(const AnswerRow& row)>;
// The rows of one training's entries, entry by entry, attempt by attempt, place by place.
bool ForEachRowOf(const AnswerTraining& training, const std::vector<StoredAnswer>& entries,
                  const AnswerRowSink& sink);

// Building entries back from a store's rows: the entry numbered `sequence` (null when there is
// none), and a place appended to the attempt numbered `attempt` (the rows come place by place).
StoredAnswer* EntryOf(std::vector<StoredAnswer>& entries, int32_t sequence);
void PutPlacement(StoredAnswer& entry, size_t attempt, bool attemptRight, StoredPlacement place);

// The entries of several trainings by their keys.
using AnswersByTraining = std::map<std::string, std::vector<StoredAnswer>>;
