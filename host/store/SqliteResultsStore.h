#pragma once
// The results store in one SQLite file: one row per training, the schema's version in the
// file's user_version and brought up to date step by step when the file is opened. The file
// is the user's own (mode 0600); several hosts may write to it at once (WAL, a busy timeout,
// one transaction per training).

#include <memory>
#include <optional>
#include <string>

#include "store/ResultsStore.h"

struct sqlite3;

class SqliteResultsStore : public ResultsStore {
 public:
  // The schema version this program writes.
  static constexpr int kSchemaVersion = 6;

  // Whether a file that can only be read (on a read-only medium, without the right to write)
  // is opened for reading instead of refused.
  enum class Access { ReadWrite, ReadWriteOrRead };

  // Opens the file, creating it and its folders when missing (for the user alone), and
  // migrates it. Null with `error` set (naming the file and the cause) when it cannot be
  // opened, is not a database or comes from a newer program. With ReadWriteOrRead a file that
  // cannot be written is opened for reading, when its schema needs no update.
  static std::unique_ptr<SqliteResultsStore> Open(const std::string& path, std::string& error,
                                                  Access access = Access::ReadWrite);
  // Whether a committed transaction is on the disk before the commit returns (the default), or
  // may be lost with the last ones before a power failure (never the file's integrity: the
  // journal keeps that). For work that is done again whole when it was not finished.
  void SetDurable(bool durable);
  // True for a file opened for reading only: storing into it fails.
  bool ReadOnly() const { return readOnly_; }
  // How long a write waits for another host's (milliseconds), for the stores opened after; by
  // default kBusyTimeoutMs.
  static constexpr int kBusyTimeoutMs = 10000;
  static void SetBusyTimeout(int milliseconds) { busyTimeoutMs_ = milliseconds; }
  ~SqliteResultsStore() override;
  SqliteResultsStore(const SqliteResultsStore&) = delete;
  SqliteResultsStore& operator=(const SqliteResultsStore&) = delete;

  bool Store(StoredTraining& training, std::string& error) override;
  bool StoreBatch(std::vector<StoredTraining>& trainings, std::string& error) override;
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override;
  bool All(std::vector<StoredTraining>& rows, std::string& error) override;
  bool Patients(std::vector<int32_t>& patients, std::string& error) override;
  // In one read transaction, a chunk of rows at a time.
  bool ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                       const TrainingSink& sink, std::string& error) override;
  // From the patient's index: a count, one page and the chart's columns, in one snapshot.
  bool ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                       HistoryPage& page, std::string& error) override;
  bool LastTraining(int32_t patient, StoredTraining& training, bool& found,
                    std::string& error) override;
  bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error) override;
  // Takes the patient's marks off the outbox with the rows, and overwrites what was deleted.
  bool ErasePatient(int32_t patient, int& erased, std::string& error) override;

  // The answers (SqliteAnswers.cpp), counted in the file.
  bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                   std::string& error) override;
  bool ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                         std::string& error) override;
  bool RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                        std::string& error) override;
  bool ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                        std::string& error) override;

  // The outbox of a workstation that keeps its results on a server: a training stored and
  // marked as not yet sent in one transaction, the marked ones oldest first, how many there
  // are, and the mark taken off once the server has the training.
  bool StoreUnsent(StoredTraining& training, std::string& error);
  bool Unsent(std::vector<StoredTraining>& rows, std::string& error);
  int UnsentCount();
  bool MarkSent(const std::string& trainingKey, std::string& error);

  // A note the host keeps in the file about itself (for example that the old results file
  // was imported). False when there is none.
  bool Note(const std::string& name, std::string& value);
  bool SetNote(const std::string& name, const std::string& value, std::string& error);

  const std::string& Path() const { return path_; }

 private:
  SqliteResultsStore(sqlite3* db, std::string path);
  static std::unique_ptr<SqliteResultsStore> OpenReadOnly(const std::string& path,
                                                          std::string& error);
  bool Migrate(std::string& error);
  // Whether a training stored is also marked as waiting for the clinic's server.
  enum class Mark { None, Unsent };
  // One training inside the transaction the caller holds; false with `error` set.
  bool InsertRow(StoredTraining& training, Mark mark, std::string& error);
  bool StoreRow(StoredTraining& training, Mark mark, std::string& error);
  // The training's answers inside the caller's transaction, right after its row.
  bool InsertAnswers(const StoredTraining& training, std::string& error);
  // The answers of the patient's trainings, inside the erasure's transaction.
  bool EraseAnswers(int32_t patient);
  // The rows `sql` selects, with the patient bound to its one parameter when given.
  bool Select(const char* sql, std::optional<int32_t> patient, std::vector<StoredTraining>& rows,
              std::string& error);

  // Several hosts on one file wait for each other this long before a write gives up.
  static inline int busyTimeoutMs_ = kBusyTimeoutMs;

  struct CachedStatements;
  // The statements that store answers (SqliteAnswers.cpp), prepared when first used.
  struct AnswerStatements;
  struct AnswerStatementsGone {
    void operator()(AnswerStatements* statements) const;
  };

  sqlite3* db_ = nullptr;
  std::string path_;
  bool readOnly_ = false;
  std::unique_ptr<CachedStatements> cached_;
  std::unique_ptr<AnswerStatements, AnswerStatementsGone> answerStatements_;
};
