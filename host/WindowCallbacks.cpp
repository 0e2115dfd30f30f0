#include "WindowCallbacks.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "ResultsFile.h"
#include "SessionCore.h"
#include "base/Cp1250.h"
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
  // No patient is entered yet: the panel holds the defaults and what the command line set.
  const bool applied = settings.ApplyCommandSettings();
  settings.KeepRestored();
  return applied;
}

void WindowCallbacks::StartTraining(int32_t patient, int32_t visit) {
  const std::vector<std::string>& results = session_.ResultsJson();
  const size_t before = results.size();
  if (!session_.Train(patient, visit)) trainingFailed_ = true;
  const std::vector<std::string> fresh(results.begin() + static_cast<long>(before), results.end());
  if (std::string why;
      !resultsFile_.empty() && !fresh.empty() && !AppendResultsLines(resultsFile_, fresh, why)) {
    Report("could not write the results file " + why);
    ShowMessage(Utf8ToCp1250("Nie można zapisać wyników w pliku " + why));
  }
}
