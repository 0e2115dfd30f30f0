#include "store/Outbox.h"

#include <algorithm>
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
    // The server's key is its own; the local row keeps the local one.
    StoredTraining sent = training;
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
  if (server_->Connected() && read(rows, serverError)) {
    std::vector<StoredTraining> waiting;
    if (!local_->Unsent(waiting, error)) return false;
    std::set<std::string> keys;
    for (const StoredTraining& t : rows) keys.insert(t.trainingKey);
    const size_t fromServer = rows.size();
    for (StoredTraining& t : waiting)
      if (keep(t) && keys.count(t.trainingKey) == 0) rows.push_back(std::move(t));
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

bool Outbox::Patients(std::vector<int32_t>& patients, std::string& error) {
  std::string serverError;
  possiblyIncomplete_ = !(server_->Connected() && server_->Patients(patients, serverError));
  if (possiblyIncomplete_) return local_->Patients(patients, error);
  std::vector<StoredTraining> waiting;
  if (!local_->Unsent(waiting, error)) return false;
  std::set<int32_t> unique(patients.begin(), patients.end());
  for (const StoredTraining& t : waiting) unique.insert(t.patient);
  patients.assign(unique.begin(), unique.end());
  return true;
}

bool Outbox::RecentPatients(std::vector<PatientSummary>& patients, std::string& error) {
  std::string serverError;
  possiblyIncomplete_ = !(server_->Connected() && server_->RecentPatients(patients, serverError));
  if (possiblyIncomplete_) return local_->RecentPatients(patients, error);
  std::vector<StoredTraining> waiting;
  if (!local_->Unsent(waiting, error)) return false;
  if (waiting.empty()) return true;
  // The waiting trainings are not on the server yet: each adds one to its patient.
  std::vector<PatientSummary> merged = patients;
  for (const PatientSummary& w : SummarisePatients(waiting)) {
    auto it = std::find_if(merged.begin(), merged.end(),
                           [&](const PatientSummary& p) { return p.patient == w.patient; });
    if (it == merged.end()) {
      merged.push_back(w);
      continue;
    }
    it->trainings += w.trainings;
    it->lastStart = std::max(it->lastStart, w.lastStart);
    it->highestVisit = std::max(it->highestVisit, w.highestVisit);
  }
  std::stable_sort(
      merged.begin(), merged.end(),
      [](const PatientSummary& a, const PatientSummary& b) { return a.lastStart > b.lastStart; });
  patients = std::move(merged);
  return true;
}

bool Outbox::ErasePatient(int32_t patient, int& erased, std::string& error) {
  erased = 0;
  if (!server_->Connect(error)) return false;
  int onServer = 0;
  if (!server_->ErasePatient(patient, onServer, error)) return false;
  // The trainings still waiting here were never on the server: they count as erased too.
  int here = 0;
  std::vector<StoredTraining> waiting;
  int waitingOfPatient = 0;
  if (local_->Unsent(waiting, error))
    for (const StoredTraining& t : waiting) waitingOfPatient += t.patient == patient ? 1 : 0;
  if (!local_->ErasePatient(patient, here, error)) {
    error = "the server's trainings of patient " + std::to_string(patient) +
            " were erased, but not this workstation's copy: " + error;
    return false;
  }
  erased = onServer + waitingOfPatient;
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
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    return n + " treningi czekają na wysłanie do serwera";
  return n + " treningów czeka na wysłanie do serwera";
}
