#include "store/Outbox.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

Outbox::Outbox(std::unique_ptr<SqliteResultsStore> local,
               std::unique_ptr<ServerResultsStore> server)
    : local_(std::move(local)), server_(std::move(server)) {}

bool Outbox::Store(StoredTraining& training, std::string& error) {
  return local_->StoreUnsent(training, error);
}

bool Outbox::Send(std::string& error) {
  if (!server_->Connect(error)) return false;
  std::vector<StoredTraining> waiting;
  if (!local_->Unsent(waiting, error)) return false;
  for (StoredTraining& training : waiting) {
    // The server's key is its own; the local row keeps the local one. The answers go in the
    // same transaction as the training, so the server has both or neither.
    StoredTraining sent = training;
    AnswersByTraining answers;
    if (!local_->ReadAnswers({training.trainingKey}, answers, error)) return false;
    sent.answers = std::move(answers[training.trainingKey]);
    if (!server_->Store(sent, error)) return false;
    // A failure here leaves the mark: the next time the server answers "stored already".
    if (!local_->MarkSent(training.trainingKey, error)) return false;
  }
  return true;
}

template <typename ServerRead, typename LocalRead, typename Keep>
bool Outbox::Read(std::vector<StoredTraining>& rows, std::string& error, ServerRead read,
                  LocalRead local, Keep keep) {
  // Only a connection that Send made is used: a read never waits for an absent server.
  std::string serverError;
  // A failed server read falls through to the local file. Its serverError is dropped, and the
  // caller learns of it through possiblyIncomplete_.
  if (server_->Connected() && read(rows, serverError)) {
    std::vector<StoredTraining> waiting;
    if (!local_->Unsent(waiting, error)) return false;
    // A training whose mark could not be set is both on the server and still waiting; comparing
    // keys keeps it from appearing twice.
    std::set<std::string> keys;
    for (const StoredTraining& t : rows) keys.insert(t.trainingKey);
    const size_t fromServer = rows.size();
    for (StoredTraining& t : waiting)
      if (keep(t) && keys.count(t.trainingKey) == 0) rows.push_back(std::move(t));
    // Without added rows the server's order stands. Otherwise rows with equal storedAt keep their
    // places, the server's before the local ones.
    if (rows.size() != fromServer)
      std::stable_sort(
          rows.begin(), rows.end(),
          [](const StoredTraining& a, const StoredTraining& b) { return a.storedAt < b.storedAt; });
    possiblyIncomplete_ = false;
    return true;
  }
  possiblyIncomplete_ = true;
  return local(rows, error);
}

bool Outbox::History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) {
  return Read(
      rows, error,
      [&](std::vector<StoredTraining>& out, std::string& why) {
        return server_->History(patient, out, why);
      },
      [&](std::vector<StoredTraining>& out, std::string& why) {
        return local_->History(patient, out, why);
      },
      [&](const StoredTraining& t) { return t.patient == patient; });
}

bool Outbox::All(std::vector<StoredTraining>& rows, std::string& error) {
  return Read(
      rows, error,
      [&](std::vector<StoredTraining>& out, std::string& why) { return server_->All(out, why); },
      [&](std::vector<StoredTraining>& out, std::string& why) { return local_->All(out, why); },
      [](const StoredTraining&) { return true; });
}

bool Outbox::ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                             const TrainingSink& sink, std::string& error) {
  std::string serverError;
  std::vector<StoredTraining> waiting;
  // Which of the trainings waiting here the server lacks is known before the first row is
  // handed on. They go where History puts them, among the server's rows by when they were
  // stored (after the server's of the same moment): the server's come in that order already.
  possiblyIncomplete_ =
      !(server_->Connected() && WaitingNotOnServer(patient, waiting, serverError));
  if (possiblyIncomplete_) return local_->ForEachTraining(patient, answers, sink, error);
  std::stable_sort(
      waiting.begin(), waiting.end(),
      [](const StoredTraining& a, const StoredTraining& b) { return a.storedAt < b.storedAt; });
  if (answers == WithAnswers::Yes && !waiting.empty()) {
    std::vector<std::string> keys;
    keys.reserve(waiting.size());
    for (const StoredTraining& t : waiting) keys.push_back(t.trainingKey);
    AnswersByTraining read;
    if (!local_->ReadAnswers(keys, read, error)) return false;
    for (StoredTraining& t : waiting) t.answers = std::move(read[t.trainingKey]);
  }
  size_t next = 0;  // the first waiting training not yet handed on
  bool handed = false;
  bool stopped = false;
  const bool read = server_->ForEachTraining(
      patient, answers,
      [&](const StoredTraining& t) {
        handed = true;
        for (; next < waiting.size() && waiting[next].storedAt < t.storedAt; ++next) {
          if (!sink(waiting[next])) {
            stopped = true;
            return false;
          }
        }
        stopped = !sink(t);
        return !stopped;
      },
      serverError);
  if (stopped) return false;
  if (!read) {
    // A server that went away before its first row reads as History reads then: this
    // workstation's file, said to be possibly incomplete. Once rows were handed on, the read
    // fails.
    if (!handed) {
      possiblyIncomplete_ = true;
      return local_->ForEachTraining(patient, answers, sink, error);
    }
    error = serverError;
    return false;
  }
  for (; next < waiting.size(); ++next)
    if (!sink(waiting[next])) return false;
  return true;
}

bool Outbox::Patients(std::vector<int32_t>& patients, std::string& error) {
  std::string serverError;
  possiblyIncomplete_ = !(server_->Connected() && server_->Patients(patients, serverError));
  if (possiblyIncomplete_) return local_->Patients(patients, error);
  std::vector<StoredTraining> waiting;
  if (!local_->Unsent(waiting, error)) return false;
  // The set drops duplicates and sorts: 3 and 7 from the server with 5 and 7 waiting give 3, 5, 7.
  std::set<int32_t> unique(patients.begin(), patients.end());
  for (const StoredTraining& t : waiting) unique.insert(t.patient);
  patients.assign(unique.begin(), unique.end());
  return true;
}

bool Outbox::WaitingNotOnServer(std::optional<int32_t> patient,
                                std::vector<StoredTraining>& waiting, std::string& error) {
  std::vector<StoredTraining> all;
  waiting.clear();
  if (!local_->Unsent(all, error)) return false;
  std::vector<std::string> keys;
  for (StoredTraining& t : all) {
    if (patient && t.patient != *patient) continue;
    keys.push_back(t.trainingKey);
    waiting.push_back(std::move(t));
  }
  std::set<std::string> known;
  if (!server_->KnownKeys(keys, known, error)) return false;
  waiting.erase(
      std::remove_if(waiting.begin(), waiting.end(),
                     [&](const StoredTraining& t) { return known.count(t.trainingKey) > 0; }),
      waiting.end());
  return true;
}

bool Outbox::RecentPatients(std::vector<PatientSummary>& patients, std::string& error) {
  std::string serverError;
  std::vector<StoredTraining> waiting;
  possiblyIncomplete_ = !(server_->Connected() && server_->RecentPatients(patients, serverError) &&
                          WaitingNotOnServer(std::nullopt, waiting, serverError));
  if (possiblyIncomplete_) return local_->RecentPatients(patients, error);
  if (waiting.empty()) return true;
  // The waiting trainings are not on the server yet: each adds one to its patient.
  for (const PatientSummary& w : SummarisePatients(waiting)) {
    auto it = std::find_if(patients.begin(), patients.end(),
                           [&](const PatientSummary& p) { return p.patient == w.patient; });
    if (it == patients.end()) {
      patients.push_back(w);
      continue;
    }
    AddToSummary(*it, w);
  }
  // In the server's order: the newest training first, then by number.
  std::sort(patients.begin(), patients.end(), [](const PatientSummary& a, const PatientSummary& b) {
    return a.lastStart != b.lastStart ? a.lastStart > b.lastStart : a.patient < b.patient;
  });
  return true;
}

bool Outbox::ErasePatient(int32_t patient, int& erased, std::string& error) {
  erased = 0;
  if (!server_->Connect(error)) return false;
  // The trainings still waiting here that the server does not have count as erased too.
  std::vector<StoredTraining> waiting;
  if (!WaitingNotOnServer(patient, waiting, error)) return false;
  int onServer = 0;
  if (!server_->ErasePatient(patient, onServer, error)) return false;
  int here = 0;
  if (!local_->ErasePatient(patient, here, error)) {
    error = "the server's trainings of patient " + std::to_string(patient) +
            " were erased, but not this workstation's copy: " + error;
    return false;
  }
  erased = onServer + static_cast<int>(waiting.size());
  return true;
}

bool Outbox::ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                             HistoryPage& page, std::string& error) {
  // Only a connection that Send made is used: a read never waits for an absent server.
  std::string serverError;
  if (server_->Connected() && ServerPage(patient, offset, limit, chartPoints, page, serverError)) {
    possiblyIncomplete_ = false;
    return true;
  }
  possiblyIncomplete_ = true;
  if (!local_->ReadHistoryPage(patient, offset, limit, chartPoints, page, error)) return false;
  page.possiblyIncomplete = true;
  return true;
}

bool Outbox::ServerPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                        HistoryPage& page, std::string& error) {
  // This patient's trainings that wait here and that the server does not have yet (a reply
  // lost after the server stored one leaves its mark here), newest first.
  std::vector<StoredTraining> mine;
  if (!WaitingNotOnServer(patient, mine, error)) return false;
  std::stable_sort(mine.begin(), mine.end(), [](const StoredTraining& a, const StoredTraining& b) {
    return a.storedAt > b.storedAt;
  });
  const auto waitingCount = static_cast<int64_t>(mine.size());
  if (waitingCount == 0)
    return server_->ReadHistoryPage(patient, offset, limit, chartPoints, page, error);

  // The server's trainings that can fall on the page: each waiting one newer than them moves
  // them down by one, so from `waitingCount` before the page's start on.
  const int64_t from = std::max<int64_t>(0, offset - waitingCount);
  HistoryPage server;
  if (!server_->ReadHistoryPage(patient, from, limit + static_cast<int>(offset - from), chartPoints,
                                server, error))
    return false;
  // Where each falls in the merged history, newest first: a waiting training after the
  // server's stored later than it and the waiting ones newer than it; a server's training
  // after the waiting ones stored at the same time or later.
  std::vector<std::pair<int64_t, const StoredTraining*>> placed;
  for (size_t j = 0; j < server.rows.size(); ++j) {
    const StoredTraining& row = server.rows[j];
    const auto newer = std::count_if(mine.begin(), mine.end(), [&](const StoredTraining& u) {
      return u.storedAt >= row.storedAt;
    });
    placed.emplace_back(from + static_cast<int64_t>(j) + newer, &row);
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    const StoredTraining& u = mine[i];
    int64_t after = 0;
    if (from == 0) {
      after = std::count_if(server.rows.begin(), server.rows.end(),
                            [&](const StoredTraining& r) { return r.storedAt > u.storedAt; });
      // Older than everything read: it lies past the page.
      if (after == static_cast<int64_t>(server.rows.size()) && after < server.total) continue;
    } else if (!server_->CountStoredAfter(patient, u.storedAt, after, error)) {
      return false;
    }
    placed.emplace_back(after + static_cast<int64_t>(i), &u);
  }
  std::sort(placed.begin(), placed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  page = {};
  page.total = server.total + waitingCount;
  for (const auto& [position, training] : placed)
    if (position >= offset && position < offset + limit) page.rows.push_back(*training);
  // The chart: the newest points of both, oldest first.
  std::vector<ChartPoint> points = std::move(server.chart);
  for (const StoredTraining& u : mine) points.push_back(ChartPointOf(u));
  std::stable_sort(points.begin(), points.end(), [](const ChartPoint& a, const ChartPoint& b) {
    return a.storedAt < b.storedAt;
  });
  const size_t keep = std::min(points.size(), static_cast<size_t>(std::max(0, chartPoints)));
  page.chart.assign(points.end() - static_cast<std::ptrdiff_t>(keep), points.end());
  return true;
}

bool Outbox::ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                         std::string& error) {
  if (!local_->ReadAnswers(keys, answers, error)) return false;
  std::vector<std::string> elsewhere;
  for (const std::string& key : keys)
    if (answers.count(key) == 0) elsewhere.push_back(key);
  possiblyIncomplete_ = !elsewhere.empty() && !server_->Connected();
  if (elsewhere.empty() || possiblyIncomplete_) return true;
  AnswersByTraining fromServer;
  std::string serverError;
  if (!server_->ReadAnswers(elsewhere, fromServer, serverError)) {
    possiblyIncomplete_ = true;
    return true;
  }
  for (auto& [key, entries] : fromServer) answers[key] = std::move(entries);
  return true;
}

bool Outbox::ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                               std::string& error) {
  std::string serverError;
  std::vector<StoredTraining> waiting;
  possiblyIncomplete_ =
      !(server_->Connected() && server_->ReadAnswerSummary(patient, trainings, rows, serverError) &&
        WaitingNotOnServer(patient, waiting, serverError));
  if (possiblyIncomplete_) return local_->ReadAnswerSummary(patient, trainings, rows, error);
  if (waiting.empty()) return true;
  std::vector<std::string> keys;
  keys.reserve(waiting.size());
  for (const StoredTraining& t : waiting) keys.push_back(t.trainingKey);
  AnswersByTraining answers;
  if (!local_->ReadAnswers(keys, answers, error)) return false;
  AnswerSummaryRows here;
  for (const StoredTraining& t : waiting)
    SummariseTraining(t.trainingKey, t.startStamp, t.storedAt, t.visit, answers[t.trainingKey],
                      here);
  MergeSummaryRows(rows, std::move(here), trainings);
  return true;
}

bool Outbox::RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                              std::string& error) {
  std::string serverError;
  std::vector<StoredTraining> waiting;
  possiblyIncomplete_ =
      !(server_->Connected() && WaitingNotOnServer(patient, waiting, serverError) &&
        waiting.empty() && server_->RepeatCandidates(patient, limit, tasks, serverError));
  if (possiblyIncomplete_) return local_->RepeatCandidates(patient, limit, tasks, error);
  return true;
}

bool Outbox::ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                              std::string& error) {
  std::string serverError;
  std::vector<StoredTraining> waiting;
  // Which of the trainings waiting here the server lacks is known before its rows are written,
  // so that a server that goes away in the middle leaves no half of both.
  possiblyIncomplete_ =
      !(server_->Connected() && WaitingNotOnServer(patient, waiting, serverError));
  if (possiblyIncomplete_) return local_->ForEachAnswerRow(patient, sink, error);
  if (!server_->ForEachAnswerRow(patient, sink, error)) return false;
  for (const StoredTraining& t : waiting) {
    AnswersByTraining answers;
    if (!local_->ReadAnswers({t.trainingKey}, answers, error)) return false;
    const AnswerTraining training{t.trainingKey, t.patient, t.visit, t.startStamp};
    if (!ForEachRowOf(training, answers[t.trainingKey], sink)) return false;
  }
  return true;
}

std::string WaitingLine(int waiting) {
  if (waiting <= 0) return "";
  const int lastTwo = waiting % 100;
  const int last = waiting % 10;
  const std::string n = std::to_string(waiting);
  // Polish: 1 trening czeka; 2-4, 22-24, ... (not 12-14) treningi czekają; the rest treningów
  // czeka.
  if (waiting == 1) return n + " trening czeka na wysłanie do serwera";
  // 22 takes this form, but 112 does not, since its last two digits are 12; 21 falls through to
  // the last form.
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    return n + " treningi czekają na wysłanie do serwera";
  return n + " treningów czeka na wysłanie do serwera";
}

std::string SlowServerLine(int seconds, int waiting) {
  std::string line = "Serwer odpowiada powoli (od " + std::to_string(seconds) + " s)";
  if (waiting > 0) line += "; " + WaitingLine(waiting);
  return line;
}
