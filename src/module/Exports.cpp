// The module's entry points. Everything the host can reach goes through these eight
// functions; every other symbol of the module stays hidden (see exports.map).

#include "module/Exports.h"

#include <cstring>

#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
// The settings form and the exercise window.
#include "settings/Panelcont.h"
#include "training/QuendilorovexForm.h"

namespace {

// The module-wide state: the globals as they were before the host's objects were installed,
// the host's objects as installed (so that unloading restores only what this module changed),
// and the two forms.
TApplication* savedApplication = nullptr;
TScreen* savedScreen = nullptr;
TApplication* installedApplication = nullptr;
TScreen* installedScreen = nullptr;
bool hostInstalled = false;
TQuendilorovexPanelForm* QuendilorovexPanelForm = nullptr;
TQuendilorovexMainForm* QuendilorovexMainForm = nullptr;

void DestroyForms() {
  FreeAndNil(QuendilorovexPanelForm);
  FreeAndNil(QuendilorovexMainForm);
}

// Runs when the library is unloaded: the module's own application and screen go back into
// the globals. When the host has replaced or destroyed its objects in the meantime the globals
// are no longer ours to change, and they are left alone.
__attribute__((destructor)) void RestoreModuleGlobals() {
  if (!hostInstalled) return;
  if (Application == installedApplication && Screen == installedScreen) {
    Application = savedApplication;
    Screen = savedScreen;
  }
  hostInstalled = false;
}

}  // namespace

int InitializeScriptForms(TApplication* application, TScreen* screen) {
  // Without the host's objects there is nothing to create the forms through.
  if (application == nullptr || screen == nullptr) return -1;
  // A second initialisation replaces the forms of the first instead of leaking them, and
  // keeps the objects saved by the first.
  DestroyForms();
  if (!hostInstalled) {
    savedApplication = Application;
    savedScreen = Screen;
    hostInstalled = true;
  }
  Application = application;
  Screen = screen;
  installedApplication = application;
  installedScreen = screen;
  try {
    // The settings form itself has no owner; the host's application owns the controls it
    // builds on its panel.
    QuendilorovexPanelForm = Application->CreateForm<TQuendilorovexPanelForm>(Application);
    QuendilorovexMainForm = Application->CreateForm<TQuendilorovexMainForm>(Application);
    if (QuendilorovexMainForm->Engine().archive.status != 0) return -1;
    if (QuendilorovexMainForm->LoadFailed()) return -1;
    return 0;
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return -1;
}

void GetScriptInfo(SCRIPT_INIT* destination) {
  if (destination == nullptr) return;
  std::memcpy(destination, &ScriptInfoImage(), sizeof(SCRIPT_INIT));
}

int SetCallbackFunction(TResultsCallback callback) {
  if (QuendilorovexMainForm != nullptr) QuendilorovexMainForm->SetResultsCallback(callback);
  return 0;
}

TForm* GetExerFormAddress() { return QuendilorovexMainForm; }

TForm* GetPropFormAddress() { return QuendilorovexPanelForm; }

TPanel* GetPanelAddress() {
  if (QuendilorovexPanelForm == nullptr) return nullptr;
  return QuendilorovexPanelForm->Panel_Quendilorovex;
}

int ShowExerForm(int32_t hostParam1, int32_t hostParam2) {
  if (QuendilorovexMainForm == nullptr) return -1;
  TQuendilorovexMainForm* form = QuendilorovexMainForm;
  std::string failure;
  try {
    TRN_RESULTS& record = form->Engine().trainingRecord;
    record.Reset(Now());
    record.hostParam1 = hostParam1;
    record.hostParam2 = hostParam2;
    form->ShowModal();
    return 0;
  } catch (const Exception& e) {
    failure = e.Message;
  } catch (...) {
    failure = Exception("").Message;
  }
  // The message is shown outside the handler, where a nested modal loop may run safely.
  try {
    ShowMessage(failure);
    // Closing runs the window's closing steps (results to the host, the closing log line)
    // unless they ran already; a failure while showing must not lose the training's record.
    form->Close();
    if (form->Visible()) form->Hide();
  } catch (...) {
    // A second failure while reporting the first changes nothing about the result.
  }
  return -1;
}

void FinalizeScriptForms() { DestroyForms(); }
