#pragma once
// The requests that need no training, run on the results database alone (no module, no
// window): the CSV exports (the trainings, their answers), a patient's PDF report, a patient's
// data exported or erased, and the results files of home practice written and taken in.

#include "HostOptions.h"
#include "SessionStore.h"

class ExportRun {
 public:
  explicit ExportRun(const HostOptions& options) : options_(options), store_(options) {}

  // Every file asked for; returns the exit code (0 only when each was written and each
  // request done).
  int Run();

 private:
  // False with `why` set when the store's last read may lack trainings of the clinic's server:
  // a file written then would hold only this workstation's and not say so.
  bool Complete(std::string& why) const;
  bool WriteCsv(std::string& error);
  bool WriteReportFile(std::string& error);
  // --export-answers: one row a place of every attempt, streamed from the store.
  bool WriteAnswers(std::string& error);
  // --results-export and --results-import: home practice on its way to the therapist.
  bool HomeResultsFiles();

  const HostOptions& options_;
  SessionStore store_;
};
