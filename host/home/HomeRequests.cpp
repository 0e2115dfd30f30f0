#include "home/HomeRequests.h"

#include <vector>

#include "SessionStore.h"
#include "export/CsvExport.h"
#include "home/HomePractice.h"
#include "home/HomeResults.h"
#include "home/PlanNotes.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"

namespace {

int64_t Count(ResultsStore& store, int32_t patient, std::string& error) {
  HistoryPage page;
  if (!store.ReadHistoryPage(patient, 0, 1, 0, page, error)) return -1;
  return page.total;
}

}  // namespace

bool ExportHomeResults(SessionStore& store, const std::string& path, double now, int& written,
                       std::string& error) {
  SqliteResultsStore* local = store.Local();
  if (local == nullptr) {
    error = "no database";
    return false;
  }
  HomePlan plan;
  bool found = false;
  if (!ReadInstalledPlan(*local, plan, found, error)) return false;
  if (!found) {
    error = "no home plan is installed in " + local->Path() +
            ": there are no home trainings to write (install one with --plan FILE)";
    return false;
  }
  // The trainings are read from this computer's own file: with a clinic server they are kept
  // there first, so the file is whole whether or not they were sent.
  std::vector<StoredTraining> all;
  if (!local->History(plan.patient, all, error)) return false;
  std::vector<StoredTraining> home;
  std::vector<std::string> keys;
  for (StoredTraining& t : all) {
    HomeMark mark;
    if (HomeMarkOf(t.hostChoices, mark) && mark.planId == plan.planId) {
      keys.push_back(t.trainingKey);
      home.push_back(std::move(t));
    }
  }
  AnswersByTraining answers;
  if (!keys.empty() && !local->ReadAnswers(keys, answers, error)) return false;
  for (StoredTraining& t : home) {
    if (auto it = answers.find(t.trainingKey); it != answers.end()) t.answers = it->second;
  }
  if (!WriteWholeFile(path, HomeResultsText(plan, home, FormatDateTime("yyyy-mm-dd hh:nn:ss", now)),
                      error))
    return false;
  written = static_cast<int>(home.size());
  return true;
}

bool ImportHomeResults(SessionStore& store, const std::string& path,
                       std::optional<int32_t> expected, HomeImport& report, std::string& error) {
  std::string text;
  if (!ReadSmallFile(path, kHomeFileLimit, text, error)) return false;
  HomePlan plan;
  std::vector<StoredTraining> trainings;
  if (!ParseHomeResults(text, plan, trainings, error)) {
    error = path + ": " + error + "; nothing was stored";
    return false;
  }
  report = {};
  report.patient = plan.patient;
  report.inFile = static_cast<int>(trainings.size());
  int32_t issuedFor = 0;
  report.planKnown =
      store.Local() != nullptr && IssuedPlanPatient(*store.Local(), plan.planId, issuedFor);
  if (report.planKnown && issuedFor != plan.patient) {
    error = path + " is refused: it names patient " + std::to_string(plan.patient) +
            ", and its plan " + plan.planId + " was made here for patient " +
            std::to_string(issuedFor) + "; nothing was stored";
    return false;
  }
  if (expected && *expected != plan.patient) {
    error = path + " is refused: it holds the home practice of patient " +
            std::to_string(plan.patient) + ", not of patient " + std::to_string(*expected) +
            "; nothing was stored";
    return false;
  }
  ResultsStore& results = *store.Results();
  const int64_t before = Count(results, plan.patient, error);
  if (before < 0) return false;
  // One transaction: the file goes in whole or not at all, and a training stored before under
  // its key is not stored again.
  if (!results.StoreBatch(trainings, error)) {
    error = path + ": " + error + "; nothing was stored";
    return false;
  }
  const int64_t after = Count(results, plan.patient, error);
  if (after < 0) return false;
  report.stored = static_cast<int>(after - before);
  report.already = report.inFile - report.stored;
  store.SendWaiting();
  return true;
}

std::string ImportLine(const std::string& path, const HomeImport& report) {
  std::string line = "home practice of patient " + std::to_string(report.patient) + " from " +
                     path + ": " + std::to_string(report.inFile) + " trainings, " +
                     std::to_string(report.stored) + " stored now, " +
                     std::to_string(report.already) + " stored before";
  if (!report.planKnown) line += " (the plan was not made on this workstation)";
  return line;
}
