#pragma once
// The window's results store when the results live on the clinic's server. Everything that
// talks to the server runs on a thread of its own, so that a slow, locked or silent server
// never holds the window up: the window's thread keeps a training in the workstation's own
// file at once (marked as not yet sent) and reads that file when it must have an answer now;
// sending and reading the server's history are handed to the worker, whose answers come back
// on the window's thread through the event loop. The worker owns the server's store and a
// connection of its own to the same file, so no connection is ever used by two threads.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/Outbox.h"
#include "store/ResultsStore.h"
#include "store/SqliteResultsStore.h"

class ServerLink : public ResultsStore {
 public:
  // Hands a job to the window's thread (TApplication::Post, or nothing once the window is
  // gone). It is called from the worker.
  using Poster = std::function<void(std::function<void()>)>;

  // `local` is the window's thread's own connection to the workstation's file; `worker` the
  // outbox the worker uses (another connection to the same file, and the server's store).
  ServerLink(std::unique_ptr<SqliteResultsStore> local, std::unique_ptr<Outbox> worker,
             Poster post);
  // Drops the jobs not yet begun and waits for the one under way, which the server store's
  // time limits bound. No answer reaches the window afterwards.
  ~ServerLink() override;
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  // On the window's thread, from the local file: a training kept there, marked as not yet
  // sent (SendLater sends it); reads of this workstation's trainings, those still waiting
  // included, which say they may be incomplete.
  bool Store(StoredTraining& training, std::string& error) override;
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override;
  bool All(std::vector<StoredTraining>& rows, std::string& error) override;
  bool ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                       const TrainingSink& sink, std::string& error) override;
  bool Patients(std::vector<int32_t>& patients, std::string& error) override;
  bool LastReadPossiblyIncomplete() const override { return true; }
  bool ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                       HistoryPage& page, std::string& error) override;
  // This workstation's patients, counted in the local file.
  bool RecentPatients(std::vector<PatientSummary>& patients, std::string& error) override;
  // The server's page (with what waits here), read by the worker.
  void ReadHistoryPageLater(int32_t patient, int64_t offset, int limit, int chartPoints,
                            const HistoryPageDone& done) override;
  // The server's patients (with what waits here), counted by the worker.
  void RecentPatientsLater(const PatientsDone& done) override;
  // The patient erased by the worker: on the server, then in the local file (Outbox). The jobs
  // run in turn, so a send asked for before goes first and what it sends is erased too.
  void ErasePatientLater(int32_t patient, const EraseDone& done) override;

  // The answers on the window's thread from the local file (this workstation's trainings); the
  // Later ones from the server with what waits here, read by the worker.
  bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                   std::string& error) override;
  bool ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                         std::string& error) override;
  bool RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                        std::string& error) override;
  bool ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                        std::string& error) override;
  void ReadAnswersLater(const std::vector<std::string>& keys, const AnswersDone& done) override;
  void ReadAnswerSummaryLater(int32_t patient, int trainings, const SummaryDone& done) override;
  void RepeatCandidatesLater(int32_t patient, int limit, const CandidatesDone& done) override;

  // Sends what waits, on the worker; `done` gets on the window's thread whether everything was
  // sent and why not. A send asked for while another one waits to begin is that one.
  using SendDone = std::function<void(bool sent, const std::string& error)>;
  void SendLater(SendDone done);
  // The patient's newest training as the server has it (with what waits here), later.
  using LastDone = std::function<void(bool ok, bool found, const StoredTraining& training,
                                      const std::string& error)>;
  void LastTrainingLater(int32_t patient, LastDone done);

  // How many trainings wait to be sent (the local file).
  int Waiting() { return local_->UnsentCount(); }
  // How long the job on the server has been under way (milliseconds); 0 when none is.
  int64_t BusyForMs() const;
  // The server's address as it may be shown.
  const std::string& Address() const { return address_; }
  SqliteResultsStore& Local() { return *local_; }

 private:
  void Queue(std::function<void()> job);
  void Work();
  // Hands `answer` to the window's thread, unless this link has gone by then.
  void Answer(std::function<void()> answer);

  std::unique_ptr<SqliteResultsStore> local_;
  std::unique_ptr<Outbox> worker_;
  Poster post_;
  std::string address_;
  // The answers posted check the token first, on the window's thread, where the link goes
  // too. The worker copies the token, which never changes; only the window's thread resets
  // alive_.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  const std::weak_ptr<int> token_ = alive_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  // The callers of the send that waits to begin; empty when none waits.
  std::vector<SendDone> queuedSend_;
  std::atomic<int64_t> busySince_{0};  // steady-clock milliseconds; 0 while idle
  std::thread thread_;
};
