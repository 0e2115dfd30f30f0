// --export-answers: every attempt of the trainings as CSV, from the database alone, written row
// by row as the store reads them.

#include <cstdio>
#include <string>

#include "HostSession.h"
#include "answers/AnswersCsv.h"
#include "export/CsvExport.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

}  // namespace

bool HostSession::RunAnswerExport() {
  if (options_.exportAnswers.empty()) return true;
  std::string error;
  CsvFile file;
  std::vector<std::string> header;
  for (const std::string& caption : AnswerCsvHeader()) header.push_back(CsvField(caption));
  long rows = 0;
  bool ok = file.Open(options_.exportAnswers, error) && file.Row(header);
  ok = ok && store_->ForEachAnswerRow(
                 options_.patient,
                 [&](const AnswerRow& row) {
                   ++rows;
                   return file.Row(AnswerCsvCells(row));
                 },
                 error);
  // A file written while the clinic's server is away would lack the other workstations'
  // answers and not say so: none is written then.
  if (ok && store_->LastReadPossiblyIncomplete()) {
    error = "the server did not answer (" + lastSendError_ +
            "): an export now would hold only this workstation's answers";
    ok = false;
  }
  // A row the file did not take stopped the reading; Commit says why.
  if (!ok && error.empty()) file.Commit(error);
  if (ok) ok = file.Commit(error);
  if (!ok) {
    Report(error);
    return false;
  }
  std::printf("analogie: %ld answer rows written to %s\n", rows, options_.exportAnswers.c_str());
  return true;
}
