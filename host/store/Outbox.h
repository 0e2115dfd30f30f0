#pragma once
// The store of a workstation whose results live on the clinic's server. A training is stored
// first in the workstation's own SQLite file, marked as not yet sent, so that nothing is lost
// while the server is away; Send hands the waiting ones over, each in one transaction, and a
// training is stored on the server once however often it is sent (its key is unique there).
// Reads come from the server while it answers, together with what still waits here; when it
// does not, from the local file, and the read says it may be incomplete.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"
#include "store/ServerResultsStore.h"
#include "store/SqliteResultsStore.h"

class Outbox : public ResultsStore {
 public:
  Outbox(std::unique_ptr<SqliteResultsStore> local, std::unique_ptr<ServerResultsStore> server);

  // Stores the training in the local file, marked as not yet sent; Send sends it.
  bool Store(StoredTraining& training, std::string& error) override;
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override;
  bool All(std::vector<StoredTraining>& rows, std::string& error) override;
  // The server's rows with the trainings that still wait here put among them as History puts
  // them, a chunk at a time; the local file's when the server does not answer.
  bool ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                       const TrainingSink& sink, std::string& error) override;
  bool Patients(std::vector<int32_t>& patients, std::string& error) override;
  bool LastReadPossiblyIncomplete() const override { return possiblyIncomplete_; }
  // The server's page with this patient's trainings that still wait here put where they fall
  // among the server's; the local file's page when the server does not answer.
  bool ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                       HistoryPage& page, std::string& error) override;
  // The server's patients with the trainings that still wait here counted in; the local
  // file's when the server does not answer.
  bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error) override;
  // On the server first, then here: the local copy and the marks of what waits go only once the
  // server has erased its rows, so that an erasure the server refused is not half done, and
  // nothing of the patient is sent to the server again. The server must answer.
  bool ErasePatient(int32_t patient, int& erased, std::string& error) override;

  // The answers: this workstation's trainings' from the local file, which has them all; the
  // others' from the server, while it answers.
  bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                   std::string& error) override;
  // The server's counts with the trainings that still wait here counted in; the local file's
  // when the server does not answer.
  bool ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                         std::string& error) override;
  // The server's, unless trainings of the patient still wait here: then, as when the server does
  // not answer, the local file's.
  bool RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                        std::string& error) override;
  // The server's rows, then those of the trainings that still wait here; the local file's when
  // the server does not answer.
  bool ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                        std::string& error) override;

  // Connects when the server was away and sends every waiting training with its answers, oldest
  // first, each in a transaction of its own; the mark goes once the server has it. False with
  // `error` set at the first that could not be sent or when the server cannot be reached: the rest
  // wait for the next time.
  bool Send(std::string& error);
  // How many trainings wait to be sent.
  int Waiting() { return local_->UnsentCount(); }

  SqliteResultsStore& Local() { return *local_; }
  ServerResultsStore& Server() { return *server_; }

 private:
  // The server's rows (read by `read`) and the local waiting ones that `keep` accepts, in the
  // order they were stored; the local file's (read by `local`) when the server does not answer.
  template <typename ServerRead, typename LocalRead, typename Keep>
  bool Read(std::vector<StoredTraining>& rows, std::string& error, ServerRead read, LocalRead local,
            Keep keep);

  // The trainings that wait here (of `patient` alone, when given) and that the server does
  // not have: a reply lost after the server stored one leaves its mark here.
  bool WaitingNotOnServer(std::optional<int32_t> patient, std::vector<StoredTraining>& waiting,
                          std::string& error);
  bool ServerPage(int32_t patient, int64_t offset, int limit, int chartPoints, HistoryPage& page,
                  std::string& error);

  std::unique_ptr<SqliteResultsStore> local_;
  std::unique_ptr<ServerResultsStore> server_;
  bool possiblyIncomplete_ = false;
};

// The window's line about the trainings still waiting, in Polish with the right plural form
// (UTF-8); empty when none waits.
std::string WaitingLine(int waiting);
// The same line while the server has not answered for `seconds`.
std::string SlowServerLine(int seconds, int waiting);
