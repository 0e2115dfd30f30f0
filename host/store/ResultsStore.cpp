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

std::vector<PatientSummary> SummarisePatients(const std::vector<StoredTraining>& rows) {
  std::map<int32_t, PatientSummary> byPatient;
  for (const StoredTraining& t : rows) {
    PatientSummary& p = byPatient[t.patient];
    if (p.trainings == 0 || t.startStamp > p.lastStart) p.lastStart = t.startStamp;
    if (p.trainings == 0 || t.visit > p.highestVisit) p.highestVisit = t.visit;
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
