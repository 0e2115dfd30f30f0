#include "WindowCallbacks.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "ResultsFile.h"
#include "SessionCore.h"
#include "base/Cp1250.h"
#include "choices/WorkstationSettings.h"
#include "home/HomeRequests.h"
#include "home/HomeResults.h"
#include "home/PlanDialog.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Timer.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

}  // namespace

WindowCallbacks::WindowCallbacks(SessionCore& session, std::string resultsFile)
    : session_(session),
      resultsFile_(std::move(resultsFile)),
      requests_(session.Store(), session.Options(), session.Form()) {}

bool WindowCallbacks::Wire() {
  THostForm* form = session_.Form();
  SessionStore& store = session_.Store();
  SettingsCapture& settings = session_.Settings();
  form->SetResultsStore(store.Results());
  form->OnPatientEntered = [this](int32_t patient) {
    session_.Settings().RestoreFor(patient, session_.Store());
  };
  form->OnRestoreDefaults = [&settings]() {
    settings.DropLateAnswers();
    settings.RestoreDefaults();
    settings.KeepRestored();
  };
  form->OnErasePatient = [this](int32_t patient) { requests_.EraseFromWindow(patient); };
  // Once a minute: what waits in the spool, then what waits for the server (the store reads a
  // history again that was read without the server once it answers).
  form->OnSendTimer = [&store]() {
    store.StoreSpooled();
    store.SendWaiting();
  };
  if (store.Link() != nullptr) {
    // Whether the server is slow is looked at every second while it has work.
    auto* serverState = new TTimer(form);
    serverState->SetInterval(1000);
    serverState->OnTimer = [&store](TObject*) { store.ShowServerState(); };
  }
  form->OnStartTraining = [this](int32_t patient, int32_t visit) { StartTraining(patient, visit); };
  // The therapist's text size is the workstation's: it comes back at the next start.
  const std::string settingsFile = WorkstationSettingsFile();
  form->SetTextSize(ReadWorkstationSettings(settingsFile).textSize);
  form->OnTextSizeChosen = [settingsFile](HostTextSize size) {
    WorkstationSettings workstation = ReadWorkstationSettings(settingsFile);
    workstation.textSize = size;
    if (std::string why; !WriteWorkstationSettings(settingsFile, workstation, why))
      Report("could not keep the text size: " + why);
  };
  form->OnHomePlan = [this](int32_t patient) { ShowHomePlan(patient); };
  // No patient is entered yet: the panel holds the defaults and what the command line set.
  const bool applied = settings.ApplyCommandSettings();
  settings.KeepRestored();
  return applied;
}

void WindowCallbacks::StartTraining(int32_t patient, int32_t visit) {
  const std::vector<std::string>& results = session_.ResultsJson();
  const size_t before = results.size();
  session_.AnswerChoices().BeforeTraining(patient);
  if (std::string note, error; !session_.ReadingAids().BeforeTraining(note, error)) {
    Report(error);
  } else if (!note.empty()) {
    Report("patient " + std::to_string(patient) + ": " + note);
  }
  if (!session_.Train(patient, visit)) trainingFailed_ = true;
  session_.AnswerChoices().AfterTraining(patient);
  const std::vector<std::string> fresh(results.begin() + static_cast<long>(before), results.end());
  if (std::string why;
      !resultsFile_.empty() && !fresh.empty() && !AppendResultsLines(resultsFile_, fresh, why)) {
    Report("could not write the results file " + why);
    ShowMessage(Utf8ToCp1250("Nie można zapisać wyników w pliku " + why));
  }
}

void WindowCallbacks::ShowHomePlan(int32_t patient) {
  const double now = Now();
  const std::string home = UserHome();
  const std::string folder = home.empty() ? std::string(".") : home;
  PlanRequest request;
  request.patient = patient;
  request.from = FormatDateTime("yyyy-mm-dd", now);
  request.to = FormatDateTime("yyyy-mm-dd", now + 27);
  const std::string number = std::to_string(patient);
  // The dialog is the window's only while it is shown.
  auto dialog = std::make_unique<TPlanDialog>(
      nullptr, request, folder + "/plan-cwiczen-pacjent-" + number + kHomePlanExtension,
      folder + "/wyniki-cwiczen-pacjent-" + number + "-" + FormatDateTime("yyyy-mm-dd", now) +
          kHomeResultsExtension);
  dialog->OnSavePlan = [this](const PlanRequest& asked, const std::string& path,
                              std::string& said) {
    HomePlan plan;
    std::string error;
    if (!MakeHomePlan(session_, asked, Now(), plan, error) ||
        !WriteHomePlanFiles(session_, plan, path, error)) {
      Report(error);
      said = "Plan nie został zapisany: " + error;
      return false;
    }
    said = "Zapisano plan " + plan.from + " – " + plan.to + ": " + path +
           "; arkusz do wydruku: " + SheetPathFor(path);
    return true;
  };
  dialog->OnImportResults = [this, patient](const std::string& path, std::string& said) {
    HomeImport report;
    std::string error;
    if (!ImportHomeResults(session_.Store(), path, patient, report, error)) {
      Report(error);
      said = "Nie przyjęto wyników: " + error;
      return false;
    }
    said = "Przyjęto wyniki z domu: treningów w pliku " + std::to_string(report.inFile) +
           ", nowych " + std::to_string(report.stored) + ", zapisanych już wcześniej " +
           std::to_string(report.already) + ".";
    session_.Form()->ShowPatientHistory(patient);
    session_.Form()->RefreshPatients();
    return true;
  };
  dialog->ShowModal();
}
