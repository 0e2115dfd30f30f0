#include "store/ResultsStore.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>

std::string NewTrainingKey() {
  std::random_device device;
  std::string key;
  constexpr const char* kHex = "0123456789abcdef";
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = device();
    for (int shift = 28; shift >= 0; shift -= 4) key += kHex[(bits >> shift) & 0xF];
  }
  return key;
}

void AddToSummary(PatientSummary& into, const PatientSummary& more) {
  if (more.trainings == 0) return;
  if (into.trainings == 0) {
    into = more;
    return;
  }
  into.trainings += more.trainings;
  into.lastStart = std::max(into.lastStart, more.lastStart);
  into.highestVisit = std::max(into.highestVisit, more.highestVisit);
  into.firstStart = std::min(into.firstStart, more.firstStart);
  into.lowestVisit = std::min(into.lowestVisit, more.lowestVisit);
}

std::vector<PatientSummary> SummarisePatients(const std::vector<StoredTraining>& rows) {
  std::map<int32_t, PatientSummary> byPatient;
  for (const StoredTraining& t : rows) {
    PatientSummary& p = byPatient[t.patient];
    if (p.trainings == 0 || t.startStamp > p.lastStart) p.lastStart = t.startStamp;
    if (p.trainings == 0 || t.visit > p.highestVisit) p.highestVisit = t.visit;
    if (p.trainings == 0 || t.startStamp < p.firstStart) p.firstStart = t.startStamp;
    if (p.trainings == 0 || t.visit < p.lowestVisit) p.lowestVisit = t.visit;
    p.patient = t.patient;
    ++p.trainings;
  }
  std::vector<PatientSummary> patients;
  patients.reserve(byPatient.size());
  for (const auto& [number, summary] : byPatient) patients.push_back(summary);
  // Newest first; patients trained at the same moment by number, so that the order is stable.
  std::stable_sort(
      patients.begin(), patients.end(),
      [](const PatientSummary& a, const PatientSummary& b) { return a.lastStart > b.lastStart; });
  return patients;
}

bool ResultsStore::RecentPatients(std::vector<PatientSummary>& patients, std::string& error) {
  std::vector<StoredTraining> rows;
  patients.clear();
  if (!All(rows, error)) return false;
  patients = SummarisePatients(rows);
  return true;
}

bool ResultsStore::ErasePatient(int32_t /*patient*/, int& erased, std::string& error) {
  erased = 0;
  error = "this store cannot erase trainings";
  return false;
}

bool ResultsStore::StoreBatch(std::vector<StoredTraining>& trainings, std::string& error) {
  for (StoredTraining& training : trainings)
    if (!Store(training, error)) return false;
  return true;
}

bool ResultsStore::ForEachTraining(std::optional<int32_t> patient, WithAnswers answers,
                                   const TrainingSink& sink, std::string& error) {
  std::vector<StoredTraining> rows;
  if (!(patient ? History(*patient, rows, error) : All(rows, error))) return false;
  if (answers == WithAnswers::Yes) {
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const StoredTraining& t : rows) keys.push_back(t.trainingKey);
    AnswersByTraining read;
    if (!ReadAnswers(keys, read, error)) return false;
    for (StoredTraining& t : rows)
      if (auto found = read.find(t.trainingKey); found != read.end())
        t.answers = std::move(found->second);
  }
  for (const StoredTraining& t : rows)
    if (!sink(t)) return false;
  return true;
}

bool ResultsStore::ReadHistoryPage(int32_t patient, int64_t offset, int limit, int chartPoints,
                                   HistoryPage& page, std::string& error) {
  std::vector<StoredTraining> all;
  page = {};
  if (!History(patient, all, error)) return false;
  page.possiblyIncomplete = LastReadPossiblyIncomplete();
  page.total = static_cast<int64_t>(all.size());
  // Oldest first as History gives them: the newest are at the back.
  const auto count = static_cast<int64_t>(all.size());
  for (int64_t i = count - 1 - offset; i >= 0 && i > count - 1 - offset - limit; --i)
    page.rows.push_back(all[static_cast<size_t>(i)]);
  for (int64_t i = std::max<int64_t>(0, count - chartPoints); i < count; ++i)
    page.chart.push_back(ChartPointOf(all[static_cast<size_t>(i)]));
  return true;
}

bool ResultsStore::LastTraining(int32_t patient, StoredTraining& training, bool& found,
                                std::string& error) {
  HistoryPage page;
  found = false;
  if (!ReadHistoryPage(patient, 0, 1, 0, page, error)) return false;
  found = !page.rows.empty();
  if (found) training = std::move(page.rows.front());
  return true;
}

void ResultsStore::ReadHistoryPageLater(int32_t patient, int64_t offset, int limit, int chartPoints,
                                        const HistoryPageDone& done) {
  HistoryPage page;
  std::string error;
  const bool ok = ReadHistoryPage(patient, offset, limit, chartPoints, page, error);
  done(ok, page, error);
}

void ResultsStore::RecentPatientsLater(const PatientsDone& done) {
  std::vector<PatientSummary> patients;
  std::string error;
  const bool ok = RecentPatients(patients, error);
  done(ok, patients, LastReadPossiblyIncomplete(), error);
}

void ResultsStore::ErasePatientLater(int32_t patient, const EraseDone& done) {
  int erased = 0;
  std::string error;
  const bool ok = ErasePatient(patient, erased, error);
  done(ok, erased, error);
}

const PatientSummary* FindPatient(const std::vector<PatientSummary>& patients, int32_t patient) {
  const auto it = std::find_if(patients.begin(), patients.end(),
                               [patient](const PatientSummary& p) { return p.patient == patient; });
  return it == patients.end() ? nullptr : &*it;
}

std::vector<RepeatCandidate> RepeatCandidatesOf(const std::vector<StoredTraining>& trainings,
                                                int limit) {
  // Per task: the trainings it was missed in, the last of them, and the trainings after it that
  // answered it right. A training is "after" by its start, as the stores' queries count it.
  struct Seen {
    RepeatCandidate candidate;
    std::vector<std::pair<double, const std::string*>> rights;  // start, training key
  };
  std::map<std::string, Seen> byTask;
  for (const StoredTraining& t : trainings) {
    std::map<std::string, bool> missedHere;
    for (const StoredAnswer& entry : t.answers) {
      for (size_t k = 0; k < entry.tasks.size(); ++k) {
        const StoredAnswerTask& task = entry.tasks[k];
        Seen& seen = byTask[task.id];
        if (TaskRightFirst(entry, k)) {
          seen.rights.emplace_back(t.startStamp, &t.trainingKey);
          continue;
        }
        RepeatCandidate& c = seen.candidate;
        if (!missedHere[task.id]) ++c.missedIn;
        missedHere[task.id] = true;
        if (c.missedIn == 1 || t.startStamp >= c.lastMissed) {
          c.lastMissed = t.startStamp;
          c.expression = task.expression;
          c.correctText = task.correctText;
        }
        c.taskId = task.id;
      }
    }
  }
  std::vector<RepeatCandidate> tasks;
  for (auto& [id, seen] : byTask) {
    if (seen.candidate.missedIn == 0) continue;
    std::vector<std::string> since;
    for (const auto& [start, key] : seen.rights)
      if (start > seen.candidate.lastMissed &&
          std::find(since.begin(), since.end(), *key) == since.end())
        since.push_back(*key);
    seen.candidate.rightSince = static_cast<int>(since.size());
    if (seen.candidate.rightSince < kRightTrainingsToStop) tasks.push_back(seen.candidate);
  }
  std::sort(tasks.begin(), tasks.end(), [](const RepeatCandidate& a, const RepeatCandidate& b) {
    return a.lastMissed != b.lastMissed ? a.lastMissed > b.lastMissed : a.taskId < b.taskId;
  });
  if (tasks.size() > static_cast<size_t>(std::max(0, limit)))
    tasks.resize(static_cast<size_t>(std::max(0, limit)));
  return tasks;
}

bool ResultsStore::ReadAnswers(const std::vector<std::string>& /*keys*/, AnswersByTraining& answers,
                               std::string& /*error*/) {
  answers.clear();
  return true;
}

namespace {

// The patient's trainings as History gives them (oldest first), the newest `count` of them, with
// their answers.
bool NewestWithAnswers(ResultsStore& store, int32_t patient, size_t count,
                       std::vector<StoredTraining>& rows, std::string& error) {
  if (!store.History(patient, rows, error)) return false;
  if (rows.size() > count) rows.erase(rows.begin(), rows.end() - static_cast<long>(count));
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const StoredTraining& t : rows) keys.push_back(t.trainingKey);
  AnswersByTraining answers;
  if (!store.ReadAnswers(keys, answers, error)) return false;
  for (StoredTraining& t : rows) t.answers = std::move(answers[t.trainingKey]);
  return true;
}

}  // namespace

bool ResultsStore::ReadAnswerSummary(int32_t patient, int trainings, AnswerSummaryRows& rows,
                                     std::string& error) {
  rows = {};
  std::vector<StoredTraining> newest;
  if (!NewestWithAnswers(*this, patient, static_cast<size_t>(std::max(0, trainings)), newest,
                         error))
    return false;
  for (auto it = newest.rbegin(); it != newest.rend(); ++it)
    SummariseTraining(it->trainingKey, it->startStamp, it->storedAt, it->visit, it->answers, rows);
  return true;
}

bool ResultsStore::RepeatCandidates(int32_t patient, int limit, std::vector<RepeatCandidate>& tasks,
                                    std::string& error) {
  std::vector<StoredTraining> all;
  tasks.clear();
  if (!NewestWithAnswers(*this, patient, SIZE_MAX, all, error)) return false;
  tasks = RepeatCandidatesOf(all, limit);
  return true;
}

bool ResultsStore::ForEachAnswerRow(std::optional<int32_t> patient, const AnswerRowSink& sink,
                                    std::string& error) {
  std::vector<StoredTraining> rows;
  if (!(patient ? History(*patient, rows, error) : All(rows, error))) return false;
  for (const StoredTraining& t : rows) {
    AnswersByTraining answers;
    if (!ReadAnswers({t.trainingKey}, answers, error)) return false;
    const AnswerTraining training{t.trainingKey, t.patient, t.visit, t.startStamp};
    // A sink that stops knows why.
    if (!ForEachRowOf(training, answers[t.trainingKey], sink)) return false;
  }
  return true;
}

void ResultsStore::ReadAnswersLater(const std::vector<std::string>& keys, const AnswersDone& done) {
  AnswersByTraining answers;
  std::string error;
  const bool ok = ReadAnswers(keys, answers, error);
  done(ok, answers, error);
}

void ResultsStore::ReadAnswerSummaryLater(int32_t patient, int trainings, const SummaryDone& done) {
  AnswerSummaryRows rows;
  std::string error;
  const bool ok = ReadAnswerSummary(patient, trainings, rows, error);
  done(ok, rows, error);
}

void ResultsStore::RepeatCandidatesLater(int32_t patient, int limit, const CandidatesDone& done) {
  std::vector<RepeatCandidate> tasks;
  std::string error;
  const bool ok = RepeatCandidates(patient, limit, tasks, error);
  done(ok, tasks, error);
}
