#include "answers/ReportAnswers.h"

#include <algorithm>
#include <climits>

bool ReadReportAnswers(ResultsStore& store, int32_t patient, size_t trainings,
                       ReportAnswers& answers, std::string& error) {
  answers = {};
  AnswerSummaryRows rows;
  const int count = static_cast<int>(std::min<size_t>(trainings, INT_MAX));
  if (!store.ReadAnswerSummary(patient, count, rows, error) ||
      !store.RepeatCandidates(patient, kMaxRepeatTasks, answers.toPractise, error))
    return false;
  answers.trainings.assign(rows.trainings.rbegin(), rows.trainings.rend());
  return true;
}
