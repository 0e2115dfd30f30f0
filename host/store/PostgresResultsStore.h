#pragma once
// The results store on a clinic's PostgreSQL server, through libpq: the same table as the
// SQLite file, the schema's version in a table of its own, brought up to date by the first
// host whose user may. Every value travels as a bound parameter. The connection is made when
// asked for and again after the server went away. The password never passes through the host:
// libpq reads it from ~/.pgpass or PGPASSWORD, and an address that holds one is refused.

#include <memory>
#include <string>
#include <vector>

#include "store/ServerResultsStore.h"
#include "store/SqliteResultsStore.h"

struct pg_conn;
struct pg_result;

class PostgresResultsStore : public ServerResultsStore {
 public:
  // The schema version this program writes: the SQLite file's, step for step.
  static constexpr int kSchemaVersion = SqliteResultsStore::kSchemaVersion;
  // How long a connection attempt may take when the address does not say (seconds).
  static constexpr int kConnectTimeoutSeconds = 5;
  // How long the server lets one of our statements run, waits for a lock included (seconds),
  // and keeps a transaction of ours open while we send nothing.
  static constexpr int kStatementTimeoutSeconds = 10;
  static constexpr int kIdleInTransactionSeconds = 30;
  // How long the host waits for any answer of the server before it drops the connection.
  static constexpr int kAnswerTimeoutSeconds = 15;

  // True for a libpq connection URI (postgresql:// or postgres://), false for a file name.
  static bool IsAddress(const std::string& database);
  // False with `error` set when libpq cannot read the address or when it holds a password.
  // The error never repeats a password.
  static bool CheckAddress(const std::string& uri, std::string& error);
  // The address as it may be shown or logged: a password in it replaced by "***".
  static std::string Shown(const std::string& uri);

  // Keeps the address; connects only when asked.
  explicit PostgresResultsStore(const std::string& uri);
  ~PostgresResultsStore() override;
  PostgresResultsStore(const PostgresResultsStore&) = delete;
  PostgresResultsStore& operator=(const PostgresResultsStore&) = delete;

  // Connects when not connected and, on the first connection, brings the schema up to date.
  // False with `error` set (naming the privilege that is missing when the user may not create
  // or update the schema).
  bool Connect(std::string& error) override;
  // False once a call found the server gone, until Connect succeeds again.
  bool Connected() const override { return conn_ != nullptr; }
  void Disconnect() override;

  // Each needs a connection (Connect is not called here: a caller that shows a window decides
  // when it may wait for the server).
  bool Store(StoredTraining& training, std::string& error) override;
  // Oldest first by the time each was stored: a training sent late from a workstation's outbox
  // gets a later key on the server than one stored after it elsewhere.
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override;
  bool All(std::vector<StoredTraining>& rows, std::string& error) override;
  // In one snapshot, through a cursor a chunk of rows at a time.
  bool ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                       const TrainingSink& sink, std::string& error) override;
  bool Patients(std::vector<int32_t>& patients, std::string& error) override;
  // In one snapshot: the count, one page newest first and the chart's columns.
  bool ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                       HistoryPage& page, std::string& error) override;
  bool CountStoredAfter(int32_t patient, double storedAt, int64_t& count,
                        std::string& error) override;
  bool KnownKeys(const std::vector<std::string>& keys, std::set<std::string>& known,
                 std::string& error) override;
  bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error) override;
  // Needs DELETE on the table trainings, which the workstations' role does not have by itself
  // (see the README): without it the error says so and nothing is deleted.
  bool ErasePatient(int32_t patient, int& erased, std::string& error) override;

  // The answers (PostgresAnswers.cpp), counted on the server.
  bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                   std::string& error) override;
  bool ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                         std::string& error) override;
  bool RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                        std::string& error) override;
  // Through a cursor in one snapshot, some hundred trainings at a time.
  bool ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                        std::string& error) override;

  // The address as Shown gives it.
  const std::string& Address() const override { return shown_; }

 private:
  bool ReadVersion(int& version, std::string& error);
  bool Migrate(std::string& error);
  // The migration itself, run while this host holds the schema's lock.
  bool MigrateLocked(const std::string& doing, const std::string& needs, std::string& error);
  bool Select(const std::string& sql, const int32_t* patient, std::vector<StoredTraining>& rows,
              std::string& error);
  bool Select(const std::string& sql, const std::vector<std::string>& params,
              std::vector<StoredTraining>& rows, std::string& error);
  // ReadAnswers inside the transaction the caller holds.
  bool ReadAnswersIn(const std::vector<std::string>& keys, AnswersByTraining& answers,
                     std::string& error);
  // The message for a failed call: what could not be done, the privilege that was missing
  // when the server refused it, the server's own words. Drops a connection that broke.
  std::string Failure(const pg_result* result, const std::string& doing, const std::string& needs);

  // The answer to the request just sent (`sent` tells whether it could be), waited for at most
  // kAnswerTimeoutSeconds: as PQexec gives it, or null with lastError_ set when there was none
  // in time (the connection is then dropped).
  pg_result* Answer(bool sent);
  pg_result* Exec(const char* sql);
  pg_result* ExecParams(const char* sql, int count, const char* const* params);

  pg_conn* conn_ = nullptr;
  std::string lastError_;
  std::string uri_;
  std::string shown_;
  bool migrated_ = false;
};
