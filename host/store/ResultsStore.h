#pragma once
// The host's results store: every training's record, kept per patient. The session hands each
// record it is given to the store; the history view, the export and the report read it back.
// Another database can stand behind the same interface.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "store/StoredAnswer.h"

// One stored training: the two host numbers, every field of the results record as plain
// values, the settings text, the module's name and when it was stored. Texts are UTF-8.
struct StoredTraining {
  int64_t id = 0;           // the store's own key; 0 until stored
  std::string trainingKey;  // unique for every training, so that a retry never stores it twice
  int32_t patient = 0;      // the record's first host value
  int32_t visit = 0;        // the second
  double startStamp = 0.0;  // date-times and durations in days, as the record holds them
  double workTime = 0.0;
  double pauseTime = 0.0;
  int32_t levelStart = 0;  // as the record holds them: the levels the settings panel shows
  int32_t levelStop = 0;
  int32_t correct = 0;
  int32_t incorrect = 0;
  int32_t total = 0;
  int32_t timeExceeded = 0;
  int32_t pauses = 0;
  int32_t soundRepeats = 0;
  int32_t retries = 0;
  float score = 0.0f;
  float reactionMin = 0.0f;  // seconds
  float reactionMax = 0.0f;
  float reactionAvg = 0.0f;
  double percent = 0.0;
  bool userBreak = false;
  std::string scriptText;
  std::string propsText;  // the settings panel's "Props" text
  std::string moduleName;
  double storedAt = 0.0;  // local date-time, days since 30 December 1899

  // What the training ran on; empty (and 0) in trainings stored before these were kept.
  std::string category;        // kCategoryOptions, kCategoryPairs or kCategoryBoth
  std::string setKind;         // kSetMain, kSetParallel or kSetOther
  std::string setFile;         // the archive's file name, without its folder
  std::string setDigest;       // SHA-256 of the archive's material entry, lower-case hex
  int32_t materialLevels = 0;  // how many material levels each category of that material has

  // The host's own choices for the patient that this training ran with, as a JSON object
  // (HostChoices.h; "Powtórki" today); empty in trainings stored before they were kept.
  std::string hostChoices;
  // The answer entries of the training's tasks, in order. A training is stored with them and
  // sent and kept waiting with them; the reads of the history leave them out (ReadAnswers reads
  // them).
  std::vector<StoredAnswer> answers;
};

// The task categories a training's tasks came from: every task an expression with four options,
// every task four pairs, or both (a training on the collective levels that crossed from the one
// half of the levels into the other).
constexpr const char* kCategoryOptions = "options";
constexpr const char* kCategoryPairs = "pairs";
constexpr const char* kCategoryBoth = "both";
// The task sets: the archive shipped beside the program, the parallel set shipped beside it in
// materials/, or any other archive.
constexpr const char* kSetMain = "main";
constexpr const char* kSetParallel = "parallel";
constexpr const char* kSetOther = "other";

// One patient as the list of recent patients shows it, and as an erasure names what goes.
struct PatientSummary {
  int32_t patient = 0;
  int32_t trainings = 0;     // how many are stored
  double lastStart = 0.0;    // the newest training's start
  int32_t highestVisit = 0;  // the highest visit number stored
  double firstStart = 0.0;   // the oldest training's start
  int32_t lowestVisit = 0;   // the lowest visit number stored
};

// What the progress chart shows of one training: the share of right answers (from its two
// counts), the score, and the level reached on its category's line.
struct ChartPoint {
  double startStamp = 0.0;
  double storedAt = 0.0;  // where it stands among trainings stored on other workstations
  float score = 0.0f;
  int32_t levelStart = 0;
  int32_t levelStop = 0;
  int32_t correct = 0;
  int32_t incorrect = 0;
  std::string category;        // as StoredTraining's
  int32_t materialLevels = 0;  // as StoredTraining's
  // The training ran on its material's own levels (the settings text says kOwnLevelsSetting),
  // not on the collective levels that put the four-pairs levels after the four-options ones.
  bool ownLevels = false;
};

// The settings text's entry that chooses the material's own levels.
constexpr const char* kOwnLevelsSetting = "CkPoziomMaterial=1;";

// The chart's point of a training. (Inline: the report's library uses it without the stores.)
inline ChartPoint ChartPointOf(const StoredTraining& t) {
  return {t.startStamp,     t.storedAt,
          t.score,          t.levelStart,
          t.levelStop,      t.correct,
          t.incorrect,      t.category,
          t.materialLevels, t.propsText.find(kOwnLevelsSetting) != std::string::npos};
}

// One page of a patient's history and what the chart needs, so that a patient with a million
// trainings is entered without reading them all.
struct HistoryPage {
  int64_t total = 0;                 // the patient's trainings in all
  std::vector<StoredTraining> rows;  // newest first, from the page's offset
  std::vector<ChartPoint> chart;     // the newest trainings asked for, oldest first
  // The rows came from this workstation's own copy because the clinic's server did not answer.
  bool possiblyIncomplete = false;
};

// Called for each training of a read in order; false stops the read (the sink knows why).
using TrainingSink = std::function<bool(const StoredTraining& training)>;
// Whether a read hands each training over with its answer entries.
enum class WithAnswers { No, Yes };

class ResultsStore {
 public:
  virtual ~ResultsStore() = default;

  // Stores one training in one transaction and sets its `id`. A training whose key is stored
  // already is not stored again: `id` is then the stored one's. False with `error` set when it
  // could not be stored; nothing of it is then kept.
  virtual bool Store(StoredTraining& training, std::string& error) = 0;
  // Stores the trainings as Store does, all of them in one transaction where the store has
  // transactions: either every one is kept or none. This one stores them one by one.
  virtual bool StoreBatch(std::vector<StoredTraining>& trainings, std::string& error);
  // A patient's trainings in the order they were stored (oldest first).
  virtual bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) = 0;
  // Every training of every patient, oldest first.
  virtual bool All(std::vector<StoredTraining>& rows, std::string& error) = 0;
  // The trainings History gives (All, without a patient), in the same order, handed to `sink` one
  // by one as they are read, so that a read of any size holds no more than a few hundred of them;
  // with WithAnswers::Yes each with its answer entries, as ReadAnswers gives them. The sink must
  // not use the store while it reads. False with `error` set when the read failed; false with
  // `error` untouched when the sink stopped it. This one reads them all first; the stores of this
  // program read them a page at a time.
  virtual bool ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                               const TrainingSink& sink, std::string& error);
  // The numbers of the patients that have trainings, ascending.
  virtual bool Patients(std::vector<int32_t>& patients, std::string& error) = 0;
  // True when the rows of the last read came from this workstation's own copy because the
  // clinic's server did not answer: trainings stored on other workstations may be missing.
  virtual bool LastReadPossiblyIncomplete() const { return false; }

  // At most `limit` of the patient's trainings, newest first, from the `offset`-th newest on;
  // how many the patient has; and the chart points of the newest `chartPoints`. This one reads
  // the whole history; a store with queries of its own reads only what is asked for.
  virtual bool ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                               HistoryPage& page, std::string& error);
  // The patient's newest training (`found` false when there is none).
  virtual bool LastTraining(int32_t patient, StoredTraining& training, bool& found,
                            std::string& error);

  // ReadHistoryPage for a caller that must not wait (the window): `done` gets the answer on
  // the caller's thread, at once for a store on this machine, later for one that waits for a
  // server. `done` is not called when the store goes first.
  using HistoryPageDone = std::function<void(bool ok, HistoryPage& page, const std::string& error)>;
  virtual void ReadHistoryPageLater(int32_t patient, int64_t offset, int limit, int chartPoints,
                                    const HistoryPageDone& done);

  // Every patient with trainings, the one trained most recently first. This reads every
  // training; the stores of this program count in their databases instead.
  virtual bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error);
  // Deletes every training of the patient in one transaction and says how many went. False
  // with `error` set when nothing was deleted (the error names a missing right).
  virtual bool ErasePatient(int32_t patient, int& erased, std::string& error);

  // RecentPatients and ErasePatient for a caller that must not wait, as ReadHistoryPageLater:
  // at once here, later from a store behind a server. `possiblyIncomplete` says that the
  // patients came from this workstation alone.
  using PatientsDone = std::function<void(bool ok, std::vector<PatientSummary>& patients,
                                          bool possiblyIncomplete, const std::string& error)>;
  virtual void RecentPatientsLater(const PatientsDone& done);
  using EraseDone = std::function<void(bool ok, int erased, const std::string& error)>;
  virtual void ErasePatientLater(int32_t patient, const EraseDone& done);

  // The answer entries of the trainings with `keys` (a training without any is not in
  // `answers`). A store that keeps no answers answers with none.
  virtual bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                           std::string& error);
  // The answers of the patient's newest `trainings` trainings, counted (StoredAnswer.h).
  virtual bool ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                                 std::string& error);
  // The tasks to bring back for the patient, the most recently missed first, at most `limit`.
  virtual bool RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                                std::string& error);
  // Every answer row of the patient's trainings (of every patient without one), in the order
  // the trainings were stored, handed to `sink` one by one as they are read.
  virtual bool ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                                std::string& error);

  // The three reads for a caller that must not wait, as ReadHistoryPageLater.
  using AnswersDone =
      std::function<void(bool ok, AnswersByTraining& answers, const std::string& error)>;
  virtual void ReadAnswersLater(const std::vector<std::string>& keys, const AnswersDone& done);
  using SummaryDone =
      std::function<void(bool ok, AnswerSummaryRows& rows, const std::string& error)>;
  virtual void ReadAnswerSummaryLater(int32_t patient, int trainings, const SummaryDone& done);
  using CandidatesDone =
      std::function<void(bool ok, std::vector<RepeatCandidate>& tasks, const std::string& error)>;
  virtual void RepeatCandidatesLater(int32_t patient, int limit, const CandidatesDone& done);
};

// The summary of `patient` among `patients`, or null.
const PatientSummary* FindPatient(const std::vector<PatientSummary>& patients, int32_t patient);

// Counts `more` of the same patient into `into`.
void AddToSummary(PatientSummary& into, const PatientSummary& more);

// The summaries of `rows`, the patient trained most recently first.
std::vector<PatientSummary> SummarisePatients(const std::vector<StoredTraining>& rows);

// The tasks to bring back for a patient whose trainings (with their answers) are `trainings`, as
// the stores' queries find them: missed in a training and not since answered right at the first
// attempt in kRightTrainingsToStop different trainings that started later; the most recently
// missed first, at most `limit`. Reads every entry: for a store without queries of its own.
std::vector<RepeatCandidate> RepeatCandidatesOf(const std::vector<StoredTraining>& trainings,
                                                int limit);

// A fresh training key: 128 random bits as hexadecimal text.
std::string NewTrainingKey();
