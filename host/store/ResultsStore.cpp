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
