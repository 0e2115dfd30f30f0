#pragma once
// A results store in memory for the history view's tests and benchmarks: it keeps what it is
// given in order, answers and all, and can be told to fail reading.

#include <algorithm>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

class MemoryResultsStore : public ResultsStore {
 public:
  bool Store(StoredTraining& training, std::string& /*error*/) override {
    training.id = static_cast<int64_t>(rows_.size()) + 1;
    rows_.push_back(training);
    return true;
  }
  bool History(int32_t patient, std::vector<StoredTraining>& rows, std::string& error) override {
    rows.clear();
    if (!failure_.empty()) {
      error = failure_;
      return false;
    }
    for (const auto& row : rows_) {
      if (row.patient == patient) rows.push_back(row);
    }
    return true;
  }
  bool All(std::vector<StoredTraining>& rows, std::string& /*error*/) override {
    rows = rows_;
    return true;
  }
  bool Patients(std::vector<int32_t>& patients, std::string& /*error*/) override {
    patients.clear();
    for (const auto& row : rows_) patients.push_back(row.patient);
    std::sort(patients.begin(), patients.end());
    patients.erase(std::unique(patients.begin(), patients.end()), patients.end());
    return true;
  }
  // The answers kept with the trainings, so that the views' summaries have something to count.
  bool ReadAnswers(const std::vector<std::string>& keys, AnswersByTraining& answers,
                   std::string& /*error*/) override {
    answers.clear();
    for (const auto& row : rows_) {
      if (!row.answers.empty() &&
          std::find(keys.begin(), keys.end(), row.trainingKey) != keys.end())
        answers[row.trainingKey] = row.answers;
    }
    return true;
  }
  // Reading the history fails with this error from now on (empty: it succeeds again).
  void FailWith(const std::string& error) { failure_ = error; }

 private:
  std::vector<StoredTraining> rows_;
  std::string failure_;
};
