#include "store/ServerLink.h"

#include <chrono>
#include <utility>

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ServerLink::ServerLink(std::unique_ptr<SqliteResultsStore> local, std::unique_ptr<Outbox> worker,
                       Poster post)
    : local_(std::move(local)),
      worker_(std::move(worker)),
      post_(std::move(post)),
      address_(worker_->Server().Address()) {
  thread_ = std::thread([this] { Work(); });
}

ServerLink::~ServerLink() {
  alive_.reset();
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
    queuedSend_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

bool ServerLink::Store(StoredTraining& training, std::string& error) {
  return local_->StoreUnsent(training, error);
}

bool ServerLink::History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) {
  return local_->History(patient, rows, error);
}

bool ServerLink::All(std::vector<StoredTraining>& rows, std::string& error) {
  return local_->All(rows, error);
}

bool ServerLink::ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                                 const TrainingSink& sink, std::string& error) {
  return local_->ForEachTraining(patient, answers, sink, error);
}

bool ServerLink::Patients(std::vector<int32_t>& patients, std::string& error) {
  return local_->Patients(patients, error);
}

bool ServerLink::ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                                 HistoryPage& page, std::string& error) {
  if (!local_->ReadHistoryPage(patient, offset, limit, chartPoints, page, error)) return false;
  page.possiblyIncomplete = true;
  return true;
}

bool ServerLink::RecentPatients(std::vector<PatientSummary>& patients, std::string& error) {
  return local_->RecentPatients(patients, error);
}

void ServerLink::ReadHistoryPageLater(int32_t patient, int64_t offset, int limit, int chartPoints,
                                      const HistoryPageDone& done) {
  Queue([this, patient, offset, limit, chartPoints, done = HistoryPageDone(done)]() mutable {
    auto page = std::make_shared<HistoryPage>();
    auto error = std::make_shared<std::string>();
    const bool ok = worker_->ReadHistoryPage(patient, offset, limit, chartPoints, *page, *error);
    Answer([done = std::move(done), ok, page, error] { done(ok, *page, *error); });
  });
}

void ServerLink::RecentPatientsLater(const PatientsDone& done) {
  Queue([this, done = PatientsDone(done)]() mutable {
    auto patients = std::make_shared<std::vector<PatientSummary>>();
    auto error = std::make_shared<std::string>();
    const bool ok = worker_->RecentPatients(*patients, *error);
    const bool incomplete = worker_->LastReadPossiblyIncomplete();
    Answer([done = std::move(done), ok, patients, incomplete, error] {
      done(ok, *patients, incomplete, *error);
    });
  });
}

void ServerLink::ErasePatientLater(int32_t patient, const EraseDone& done) {
  Queue([this, patient, done = EraseDone(done)]() mutable {
    auto error = std::make_shared<std::string>();
    int erased = 0;
    const bool ok = worker_->ErasePatient(patient, erased, *error);
    Answer([done = std::move(done), ok, erased, error] { done(ok, erased, *error); });
  });
}

bool ServerLink::ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                             std::string& error) {
  return local_->ReadAnswers(keys, answers, error);
}

bool ServerLink::ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                                   std::string& error) {
  return local_->ReadAnswerSummary(patient, trainings, rows, error);
}

bool ServerLink::RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                                  std::string& error) {
  return local_->RepeatCandidates(patient, limit, tasks, error);
}

bool ServerLink::ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                                  std::string& error) {
  return local_->ForEachAnswerRow(patient, sink, error);
}

void ServerLink::ReadAnswersLater(const std::vector<std::string>& keys, const AnswersDone& done) {
  Queue([this, keys, done = AnswersDone(done)]() mutable {
    auto answers = std::make_shared<AnswersByTraining>();
    auto error = std::make_shared<std::string>();
    const bool ok = worker_->ReadAnswers(keys, *answers, *error);
    Answer([done = std::move(done), ok, answers, error] { done(ok, *answers, *error); });
  });
}

void ServerLink::ReadAnswerSummaryLater(int32_t patient, int trainings, const SummaryDone& done) {
  Queue([this, patient, trainings, done = SummaryDone(done)]() mutable {
    auto rows = std::make_shared<AnswerSummaryRows>();
    auto error = std::make_shared<std::string>();
    const bool ok = worker_->ReadAnswerSummary(patient, trainings, *rows, *error);
    Answer([done = std::move(done), ok, rows, error] { done(ok, *rows, *error); });
  });
}

void ServerLink::RepeatCandidatesLater(int32_t patient, int limit, const CandidatesDone& done) {
  Queue([this, patient, limit, done = CandidatesDone(done)]() mutable {
    auto tasks = std::make_shared<std::vector<RepeatCandidate>>();
    auto error = std::make_shared<std::string>();
    const bool ok = worker_->RepeatCandidates(patient, limit, *tasks, *error);
    Answer([done = std::move(done), ok, tasks, error] { done(ok, *tasks, *error); });
  });
}

void ServerLink::SendLater(SendDone done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const bool waiting = !queuedSend_.empty();
    queuedSend_.push_back(std::move(done));
    if (waiting) return;
  }
  Queue([this] {
    std::vector<SendDone> callers;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      callers.swap(queuedSend_);
    }
    auto error = std::make_shared<std::string>();
    const bool sent = worker_->Send(*error);
    Answer([callers = std::move(callers), sent, error] {
      for (const SendDone& caller : callers) caller(sent, *error);
    });
  });
}

void ServerLink::LastTrainingLater(int32_t patient, LastDone done) {
  Queue([this, patient, done = std::move(done)]() mutable {
    auto training = std::make_shared<StoredTraining>();
    auto error = std::make_shared<std::string>();
    bool found = false;
    const bool ok = worker_->LastTraining(patient, *training, found, *error);
    Answer([done = std::move(done), ok, found, training, error] {
      done(ok, found, *training, *error);
    });
  });
}

int64_t ServerLink::BusyForMs() const {
  const int64_t since = busySince_.load();
  return since == 0 ? 0 : SteadyMs() - since;
}

void ServerLink::Queue(std::function<void()> job) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ServerLink::Answer(std::function<void()> answer) {
  post_([alive = token_, answer = std::move(answer)] {
    if (alive.lock() != nullptr) answer();
  });
}

void ServerLink::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    busySince_.store(SteadyMs());
    job();
    busySince_.store(0);
  }
}
