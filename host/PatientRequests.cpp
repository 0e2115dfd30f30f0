#include "PatientRequests.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "HostForm.h"
#include "ResultsFile.h"
#include "SessionStore.h"
#include "base/Cp1250.h"
#include "export/CsvExport.h"
#include "export/PatientExport.h"
#include "export/StreamedFile.h"
#include "store/ServerLink.h"
#include "store/Spool.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// Who reads what an erasure says: the therapist in the window, in Polish, or whoever reads the
// output of a command.
enum class Reader { Window, Output };

// What is about to go: "6 treningów (wizyty 1–6), od 2026-12-01 do 2026-12-06" for the window,
// "6 trainings (visits 1-6) from 2026-12-01 to 2026-12-06" for the output of a command.
std::string WhatGoes(const PatientSummary& p, Reader reader) {
  const bool polish = reader == Reader::Window;
  const int n = p.trainings;
  const int lastTwo = n % 100;
  const int last = n % 10;
  const char* noun = !polish  ? (n == 1 ? "training" : "trainings")
                     : n == 1 ? "trening"
                     : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? "treningi"
                                                                                : "treningów";
  std::string visits = std::to_string(p.lowestVisit);
  if (p.highestVisit != p.lowestVisit)
    visits += (polish ? "–" : "-") + std::to_string(p.highestVisit);
  const std::string visitWord = polish ? (p.highestVisit == p.lowestVisit ? "wizyta " : "wizyty ")
                                       : (p.highestVisit == p.lowestVisit ? "visit " : "visits ");
  return std::to_string(n) + " " + noun + " (" + visitWord + visits +
         (polish ? "), od " : ") from ") + FormatDateTime("yyyy-mm-dd", p.firstStart) +
         (polish ? " do " : " to ") + FormatDateTime("yyyy-mm-dd", p.lastStart);
}

}  // namespace

PatientRequests::PatientRequests(SessionStore& store, const HostOptions& options, THostForm* window)
    : store_(store), options_(options), window_(window) {}

bool PatientRequests::RunCommandLine() {
  bool ok = true;
  std::string error;
  if (options_.exportPatient &&
      !Export(*options_.exportPatient, options_.exportPatientFile, error)) {
    Report(error);
    ok = false;
  }
  if (options_.erasePatient && !Erase(*options_.erasePatient, error)) {
    Report(error);
    ok = false;
  }
  return ok;
}

bool PatientRequests::Export(int32_t patient, const std::string& file, std::string& error) {
  ResultsStore& results = *store_.Results();
  // Every training with its answers, written as the store reads them: neither the trainings nor
  // the document are held whole.
  StreamedFile out;
  PatientJsonStream json(patient, WallClockNow(), store_.Name());
  size_t count = 0;
  bool ok = out.Open(file, error) && out.Append(json.Begin());
  ok = ok && results.ForEachTraining(
                 patient, WithAnswers::Yes,
                 [&](const StoredTraining& t) {
                   ++count;
                   return out.Append(json.Training(t));
                 },
                 error);
  // A file written while the clinic's server is away would lack the other workstations'
  // trainings of the patient and not say so: none is written then.
  if (ok && results.LastReadPossiblyIncomplete()) {
    error = "the server did not answer (" + store_.LastSendError() +
            "): an export now would hold only this workstation's trainings of patient " +
            std::to_string(patient);
    return false;
  }
  ok = ok && out.Append(json.End());
  // A piece the file did not take stopped the reading; the file says why.
  if (!ok && error.empty()) out.Commit(error);
  if (!ok || !out.Commit(error)) return false;
  std::printf("analogie: patient %d: %zu trainings written to %s\n", patient, count, file.c_str());
  return true;
}

bool PatientRequests::ErasureTakes(int32_t patient, const std::vector<PatientSummary>& patients,
                                   bool possiblyIncomplete, std::optional<PatientSummary>& what,
                                   std::string& error) {
  const std::string& spoolPath = store_.SpoolFile();
  what.reset();
  if (possiblyIncomplete) {
    error = "the server did not answer (" + store_.LastSendError() +
            "): the trainings of patient " + std::to_string(patient) + " cannot be erased now";
    return false;
  }
  PatientSummary all;
  if (const PatientSummary* stored = FindPatient(patients, patient)) all = *stored;
  // The trainings that wait in the spool for the database are the patient's too.
  if (!spoolPath.empty())
    for (const PatientSummary& waiting : SummarisePatients(SpooledOf(spoolPath, patient)))
      AddToSummary(all, waiting);
  if (all.trainings > 0) what = all;
  return true;
}

bool PatientRequests::ConfirmErasure(int32_t patient, const std::optional<PatientSummary>& what) {
  // The window asks first, also when a script works it in a therapist's place.
  const bool window = window_ != nullptr;
  if (!what) {
    if (window) {
      ShowMessage(Utf8ToCp1250("Pacjent " + std::to_string(patient) + " nie ma treningów."));
    } else {
      std::printf("analogie: patient %d has no trainings in %s: nothing to erase\n", patient,
                  store_.Name().c_str());
    }
    return false;
  }
  if (!window) return true;
  const std::string question = "Usunąć wszystkie dane pacjenta " + std::to_string(patient) +
                               "?\n\nZostaną usunięte " + WhatGoes(*what, Reader::Window) +
                               ", z bazy " + store_.Name() + ". Tego nie można cofnąć.";
  return MessageDlg(Utf8ToCp1250(question), TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

bool PatientRequests::TakeSpooled(int32_t patient, std::vector<std::string>& lines,
                                  std::string& error) {
  const std::string& spoolPath = store_.SpoolFile();
  lines.clear();
  // Taken out before the store's rows go, so that nothing stores them again meanwhile.
  if (spoolPath.empty() || TakeSpooledPatient(spoolPath, patient, lines, error)) return true;
  error = "the trainings of patient " + std::to_string(patient) + " were not erased: " + error;
  return false;
}

void PatientRequests::ReturnSpooledLines(const std::vector<std::string>& lines) {
  std::string error;
  if (!lines.empty() && !ReturnSpooled(store_.SpoolFile(), lines, error))
    Report("the trainings that waited in " + store_.SpoolFile() +
           " could not be put back: " + error);
}

bool PatientRequests::FinishErasure(int32_t patient, const PatientSummary& what, int erased,
                                    std::string& error) {
  // Every training is appended to the results file as well: the patient's lines go there too.
  const std::string resultsFile =
      options_.resultsFile.empty() ? DefaultResultsFile() : options_.resultsFile;
  int lines = 0;
  if (!resultsFile.empty() && !RemovePatientLines(resultsFile, patient, lines, error)) {
    error = "the trainings of patient " + std::to_string(patient) + " were erased from " +
            store_.Name() + ", but not from the results file: " + error;
    return false;
  }
  if (window_ != nullptr) {
    ShowMessage(Utf8ToCp1250("Usunięto dane pacjenta " + std::to_string(patient) + ": " +
                             WhatGoes(what, Reader::Window) + "."));
  } else {
    std::printf("analogie: patient %d erased from %s: %d trainings; they were %s\n", patient,
                store_.Name().c_str(), erased, WhatGoes(what, Reader::Output).c_str());
    if (lines > 0)
      std::printf("analogie: patient %d: %d records taken out of %s\n", patient, lines,
                  resultsFile.c_str());
  }
  return true;
}

bool PatientRequests::Erase(int32_t patient, std::string& error) {
  error.clear();
  ResultsStore* results = store_.Results();
  if (results == nullptr) {
    error = "there is no results database to erase from";
    return false;
  }
  // What goes is named from the store's count of the patient, never by reading every training.
  std::vector<PatientSummary> patients;
  std::optional<PatientSummary> what;
  if (!results->RecentPatients(patients, error) ||
      !ErasureTakes(patient, patients, results->LastReadPossiblyIncomplete(), what, error))
    return false;
  // Nothing to erase is no failure; a therapist's "no" erases nothing and says nothing more.
  if (!ConfirmErasure(patient, what)) return !what;
  std::vector<std::string> spooled;
  if (!TakeSpooled(patient, spooled, error)) return false;
  int erased = 0;
  if (!results->ErasePatient(patient, erased, error)) {
    ReturnSpooledLines(spooled);
    return false;
  }
  return FinishErasure(patient, *what, erased + static_cast<int>(spooled.size()), error);
}

void PatientRequests::EraseFromWindow(int32_t patient) {
  auto failed = [patient](const std::string& error) {
    if (error.empty()) return;
    Report(error);
    ShowMessage(
        Utf8ToCp1250("Nie można usunąć danych pacjenta " + std::to_string(patient) + ": " + error));
  };
  // The window shows what is left: no history for the patient, the list without them.
  auto shown = [this, patient] {
    window_->ShowPatientHistory(patient);
    window_->RefreshPatients();
  };
  ServerLink* link = store_.Link();
  if (link == nullptr) {
    std::string error;
    if (!Erase(patient, error)) failed(error);
    shown();
    return;
  }
  // With a clinic server the worker counts the patient and erases, the window asking between.
  link->RecentPatientsLater([this, link, patient, failed, shown](
                                bool ok, std::vector<PatientSummary>& patients,
                                bool possiblyIncomplete, const std::string& readError) {
    std::string error = readError;
    std::optional<PatientSummary> what;
    if (!ok || !ErasureTakes(patient, patients, possiblyIncomplete, what, error)) {
      failed(error);
      return;
    }
    if (!ConfirmErasure(patient, what)) return;
    auto spooled = std::make_shared<std::vector<std::string>>();
    if (!TakeSpooled(patient, *spooled, error)) {
      failed(error);
      return;
    }
    link->ErasePatientLater(patient, [this, patient, what, spooled, failed, shown](
                                         bool erasedOk, int erased, const std::string& eraseError) {
      std::string why = eraseError;
      if (!erasedOk) ReturnSpooledLines(*spooled);
      if (!erasedOk ||
          !FinishErasure(patient, *what, erased + static_cast<int>(spooled->size()), why))
        failed(why);
      shown();
    });
  });
}
