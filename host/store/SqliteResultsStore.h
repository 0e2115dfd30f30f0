#pragma once
// The results store in one SQLite file: one row per training, the schema's version in the
// file's user_version and brought up to date step by step when the file is opened. The file
// is the user's own (mode 0600); several hosts may write to it at once (WAL, a busy timeout,
// one transaction per training).

#include <memory>
#include <string>

#include "store/ResultsStore.h"

struct sqlite3;

class SqliteResultsStore : public ResultsStore {
 public:
  // The schema version this program writes.
  static constexpr int kSchemaVersion = 4;

  // Opens the file, creating it and its folder when missing, and migrates it. Null with
  // `error` set when it cannot be opened, is not a database or comes from a newer program.
  static std::unique_ptr<SqliteResultsStore> Open(const std::string& path, std::string& error);
  ~SqliteResultsStore() override;
  SqliteResultsStore(const SqliteResultsStore&) = delete;
  SqliteResultsStore& operator=(const SqliteResultsStore&) = delete;

  bool Store(StoredTraining& training, std::string& error) override;
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override;
  bool All(std::vector<StoredTraining>& rows, std::string& error) override;
  bool Patients(std::vector<int32_t>& patients, std::string& error) override;
  bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error) override;
  // Takes the patient's marks off the outbox with the rows, and overwrites what was deleted.
  bool ErasePatient(int32_t patient, int& erased, std::string& error) override;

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
  bool Migrate(std::string& error);
  bool StoreRow(StoredTraining& training, bool unsent, std::string& error);
  bool Select(const char* sql, int32_t patient, bool byPatient, std::vector<StoredTraining>& rows,
              std::string& error);

  sqlite3* db_ = nullptr;
  std::string path_;
};
