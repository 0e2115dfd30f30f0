#include "ExportRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "OptionalParts.h"
#include "PatientRequests.h"
#include "answers/AnswersCsv.h"
#include "answers/ReportAnswers.h"
#include "export/CsvExport.h"
#include "home/HomeRequests.h"
#include "views/ReadableRecord.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

}  // namespace

int ExportRun::Run() {
  std::string error;
  // The old results file is taken in first, so that an export on a machine that has only
  // that file already holds its trainings.
  if (!store_.Open(OldResults::Import, error)) {
    Report(error);
    return 1;
  }
  bool ok = true;
  if (!options_.exportCsv.empty() && !WriteCsv(error)) {
    Report(error);
    ok = false;
  }
  if (!options_.reportFile.empty() && !WriteReportFile(error)) {
    Report(error);
    ok = false;
  }
  if (!options_.exportAnswers.empty() && !WriteAnswers(error)) {
    Report(error);
    ok = false;
  }
  if (!options_.resultsExport.empty() || !options_.resultsImport.empty())
    ok = HomeResultsFiles() && ok;
  PatientRequests requests(store_, options_, nullptr);
  ok = requests.RunCommandLine() && ok;
  return ok ? 0 : 1;
}

bool ExportRun::HomeResultsFiles() {
  std::string error;
  if (!options_.resultsExport.empty()) {
    int written = 0;
    if (!ExportHomeResults(store_, options_.resultsExport, WallClockNow(), written, error)) {
      Report(error);
      return false;
    }
    std::printf("analogie: %d home trainings written to %s\n", written,
                options_.resultsExport.c_str());
    return true;
  }
  HomeImport report;
  if (!ImportHomeResults(store_, options_.resultsImport, options_.patient, report, error)) {
    Report(error);
    return false;
  }
  std::printf("analogie: %s\n", ImportLine(options_.resultsImport, report).c_str());
  return true;
}

bool ExportRun::Complete(std::string& why) const {
  if (!store_.Results()->LastReadPossiblyIncomplete()) return true;
  why = "the server did not answer (" + store_.LastSendError() +
        "): an export now would hold only this workstation's trainings";
  return false;
}

bool ExportRun::WriteCsv(std::string& error) {
  ResultsStore& results = *store_.Results();
  CsvFile file;
  std::vector<std::string> cells;
  bool ok = file.Open(options_.exportCsv, error) && file.Row(TrainingCsvHeader());
  // Row by row as the store reads them: neither the trainings nor the file are held whole.
  ok = ok && results.ForEachTraining(
                 options_.patient, WithAnswers::No,
                 [&](const StoredTraining& t) {
                   TrainingCsvCells(t, cells);
                   return file.Row(cells);
                 },
                 error);
  ok = ok && Complete(error);
  // A row the file did not take stopped the reading; the file says why.
  if (!ok && error.empty()) file.Commit(error);
  return ok && file.Commit(error);
}

bool ExportRun::WriteReportFile(std::string& error) {
  ResultsStore& results = *store_.Results();
  const int32_t patient = *options_.patient;
  // How many trainings there are and the newest one's settings; the report reads the trainings
  // themselves as it draws them, and a read that came from this workstation alone fails it.
  HistoryPage newest;
  ReportAnswers answers;
  const ReportTrainings trainings = [&](const TrainingSink& sink, std::string& why) {
    return results.ForEachTraining(patient, WithAnswers::No, sink, why) && Complete(why);
  };
  return results.ReadHistoryPage(patient, 0, 1, 0, newest, error) && Complete(error) &&
         ReadReportAnswers(results, patient, static_cast<size_t>(newest.total), answers, error) &&
         Complete(error) &&
         WriteReport(options_.reportFile, patient, trainings,
                     newest.rows.empty() ? std::vector<std::string>()
                                         : ReadableSettings(newest.rows.front().propsText),
                     answers, error);
}

bool ExportRun::WriteAnswers(std::string& error) {
  ResultsStore& results = *store_.Results();
  CsvFile file;
  std::vector<std::string> header;
  for (const std::string& caption : AnswerCsvHeader()) header.push_back(CsvField(caption));
  long rows = 0;
  bool ok = file.Open(options_.exportAnswers, error) && file.Row(header);
  // Row by row as the store reads them: the file is never held whole.
  ok = ok && results.ForEachAnswerRow(
                 options_.patient,
                 [&](const AnswerRow& row) {
                   ++rows;
                   return file.Row(AnswerCsvCells(row));
                 },
                 error);
  ok = ok && Complete(error);
  // A row the file did not take stopped the reading; the file says why.
  if (!ok && error.empty()) file.Commit(error);
  if (ok) ok = file.Commit(error);
  if (ok)
    std::printf("analogie: %ld answer rows written to %s\n", rows, options_.exportAnswers.c_str());
  return ok;
}
