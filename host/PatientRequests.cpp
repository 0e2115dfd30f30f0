// A patient's data on request: everything the workstation holds about one patient in one JSON
// file, and all of it erased, from the command line or from the window.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "HostForm.h"
#include "HostSession.h"
#include "ResultsFile.h"
#include "base/Cp1250.h"
#include "export/CsvExport.h"
#include "export/PatientExport.h"
#include "store/Outbox.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// What is about to go: "6 treningów (wizyty 1–6), od 2026-12-01 do 2026-12-06" for the window,
// "6 trainings (visits 1-6) from 2026-12-01 to 2026-12-06" for the output of a command.
std::string WhatGoes(const std::vector<StoredTraining>& rows, bool polish) {
  const size_t n = rows.size();
  const size_t lastTwo = n % 100;
  const size_t last = n % 10;
  const char* noun = !polish  ? (n == 1 ? "training" : "trainings")
                     : n == 1 ? "trening"
                     : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "treningi"
                                                                                : "treningów";
  double first = rows.front().startStamp;
  double newest = first;
  int32_t lowVisit = rows.front().visit;
  int32_t highVisit = lowVisit;
  for (const StoredTraining& t : rows) {
    first = std::min(first, t.startStamp);
    newest = std::max(newest, t.startStamp);
    lowVisit = std::min(lowVisit, t.visit);
    highVisit = std::max(highVisit, t.visit);
  }
  std::string visits = std::to_string(lowVisit);
  if (highVisit != lowVisit) visits += (polish ? "–" : "-") + std::to_string(highVisit);
  const std::string visitWord = polish ? (highVisit == lowVisit ? "wizyta " : "wizyty ")
                                       : (highVisit == lowVisit ? "visit " : "visits ");
  return std::to_string(n) + " " + noun + " (" + visitWord + visits +
         (polish ? "), od " : ") from ") + FormatDateTime("yyyy-mm-dd", first) +
         (polish ? " do " : " to ") + FormatDateTime("yyyy-mm-dd", newest);
}

}  // namespace

bool HostSession::RunPatientRequests() {
  bool ok = true;
  std::string error;
  if (options_.exportPatient &&
      !ExportPatient(*options_.exportPatient, options_.exportPatientFile, error)) {
    Report(error);
    ok = false;
  }
  if (options_.erasePatient && !ErasePatient(*options_.erasePatient, error)) {
    Report(error);
    ok = false;
  }
  return ok;
}

bool HostSession::ExportPatient(int32_t patient, const std::string& file, std::string& error) {
  std::vector<StoredTraining> rows;
  if (!store_->History(patient, rows, error)) return false;
  // A file written while the clinic's server is away would lack the other workstations'
  // trainings of the patient and not say so: none is written then.
  if (store_->LastReadPossiblyIncomplete()) {
    error = "the server did not answer (" + lastSendError_ +
            "): an export now would hold only this workstation's trainings of patient " +
            std::to_string(patient);
    return false;
  }
  if (!WriteWholeFile(file, PatientJson(patient, rows, WallClockNow(), storeName_), error))
    return false;
  std::printf("analogie: patient %d: %zu trainings written to %s\n", patient, rows.size(),
              file.c_str());
  return true;
}

bool HostSession::ErasePatient(int32_t patient, std::string& error) {
  if (store_ == nullptr) {
    error = "there is no results database to erase from";
    return false;
  }
  std::vector<StoredTraining> rows;
  if (!store_->History(patient, rows, error)) return false;
  if (store_->LastReadPossiblyIncomplete()) {
    error = "the server did not answer (" + lastSendError_ + "): the trainings of patient " +
            std::to_string(patient) + " cannot be erased now";
    return false;
  }
  // The window asks first, also when a script works it in a therapist's place.
  const bool window = Interactive() && form_ != nullptr;
  if (rows.empty()) {
    const std::string none = "patient " + std::to_string(patient) + " has no trainings in " +
                             storeName_ + ": nothing to erase";
    if (window) {
      ShowMessage(Utf8ToCp1250("Pacjent " + std::to_string(patient) + " nie ma treningów."));
    } else {
      std::printf("analogie: %s\n", none.c_str());
    }
    return true;
  }
  const std::string what = WhatGoes(rows, true);
  if (window) {
    const std::string question = "Usunąć wszystkie dane pacjenta " + std::to_string(patient) +
                                 "?\n\nZostaną usunięte " + what + ", z bazy " + storeName_ +
                                 ". Tego nie można cofnąć.";
    if (MessageDlg(Utf8ToCp1250(question), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
      error.clear();
      return false;
    }
  }
  int erased = 0;
  if (!store_->ErasePatient(patient, erased, error)) return false;
  // Every training is appended to the results file as well: the patient's lines go there too.
  const std::string resultsFile =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  int lines = 0;
  if (!resultsFile.empty() && !RemovePatientLines(resultsFile, patient, lines, error)) {
    error = "the trainings of patient " + std::to_string(patient) + " were erased from " +
            storeName_ + ", but not from the results file: " + error;
    return false;
  }
  if (window) {
    ShowMessage(Utf8ToCp1250("Usunięto dane pacjenta " + std::to_string(patient) + ": " +
                             WhatGoes(rows, true) + "."));
  } else {
    std::printf("analogie: patient %d erased from %s: %d trainings; they were %s\n", patient,
                storeName_.c_str(), erased, WhatGoes(rows, false).c_str());
    if (lines > 0)
      std::printf("analogie: patient %d: %d records taken out of %s\n", patient, lines,
                  resultsFile.c_str());
  }
  return true;
}

void HostSession::ErasePatientFromWindow(int32_t patient) {
  std::string error;
  if (!ErasePatient(patient, error) && !error.empty()) {
    Report(error);
    ShowMessage(
        Utf8ToCp1250("Nie można usunąć danych pacjenta " + std::to_string(patient) + ": " + error));
  }
  // The window shows what is left: no history for the patient, the list without them.
  form_->ShowPatientHistory(patient);
  form_->RefreshPatients();
}
