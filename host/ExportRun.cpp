#include "ExportRun.h"

#include <cstdio>
#include <string>
#include <vector>

#include "OptionalParts.h"
#include "PatientRequests.h"
#include "export/CsvExport.h"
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
  PatientRequests requests(store_, options_, nullptr);
  ok = requests.RunCommandLine() && ok;
  return ok ? 0 : 1;
}

bool ExportRun::Complete(std::string& why) const {
  if (!store_.Results()->LastReadPossiblyIncomplete()) return true;
  why = "the server did not answer (" + store_.LastSendError() +
        "): an export now would hold only this workstation's trainings";
  return false;
}

bool ExportRun::WriteCsv(std::string& error) {
  ResultsStore& results = *store_.Results();
  std::vector<StoredTraining> rows;
  const bool read =
      options_.patient ? results.History(*options_.patient, rows, error) : results.All(rows, error);
  return read && Complete(error) && WriteWholeFile(options_.exportCsv, TrainingsCsv(rows), error);
}

bool ExportRun::WriteReportFile(std::string& error) {
  std::vector<StoredTraining> rows;
  return store_.Results()->History(*options_.patient, rows, error) && Complete(error) &&
         WriteReport(
             options_.reportFile, *options_.patient, rows,
             rows.empty() ? std::vector<std::string>() : ReadableSettings(rows.back().propsText),
             error);
}
