#pragma once
// Everything the workstation holds about one patient, in one JSON document, for a patient who
// asks for their data (or for moving it elsewhere). The README describes every field.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// The format's name and version in the document, so that a reader can tell what it holds.
constexpr const char* kPatientExportFormat = "analogie-patient";
constexpr int kPatientExportVersion = 1;

// The document for `patient`: its trainings oldest first, every field of each, and for each its
// "answers", the answer entries of its tasks in order (empty for a training stored without
// them). `exportedAt` is a local date-time; `source` names where the trainings came
// from. UTF-8, indented, ending in a line feed.
std::string PatientJson(int32_t patient, const std::vector<StoredTraining>& trainings,
                        double exportedAt, const std::string& source);

// The same document written a training at a time, for a file of any size: Begin, then Training
// for each training in order, then End give, one after the other, PatientJson's text.
class PatientJsonStream {
 public:
  PatientJsonStream(int32_t patient, double exportedAt, const std::string& source);
  std::string Begin() const;
  std::string Training(const StoredTraining& training);
  std::string End() const;

 private:
  nlohmann::ordered_json head_;
  bool first_ = true;
};
