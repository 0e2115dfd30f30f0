// The module's entry points. Everything the host can reach goes through these eight
// functions; every other symbol of the module stays hidden (see exports.map).

#include "module/Exports.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "module/SettingsExtension.h"

#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Panel.h"
#include "ui/SysUtils.h"
// The settings form and the exercise window.
#include "settings/Panelcont.h"
#include "settings/SettingsInput.h"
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

// Copies `text` into a caller's buffer of `size` bytes, cut to fit and NUL-terminated.
void GiveText(const std::string& text, char* buffer, int32_t size) {
  if (buffer == nullptr || size < 1) return;
  const size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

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

int32_t QuendilorovexSetSetting(const char* name, const char* value, char* message, int32_t size) {
  if (QuendilorovexPanelForm == nullptr) {
    GiveText("the module has no settings panel", message, size);
    return -1;
  }
  std::string why;
  const TSettingOutcome outcome = SetPanelSetting(
      *QuendilorovexPanelForm, name != nullptr ? name : "", value != nullptr ? value : "", why);
  GiveText(why, message, size);
  switch (outcome) {
    case TSettingOutcome::Applied:
      return 0;
    case TSettingOutcome::Refused:
      return 1;
    case TSettingOutcome::NoSuchControl:
      break;
  }
  return -1;
}

int32_t QuendilorovexRestoreSettings(const char* const* names, const char* const* values,
                                     int32_t count, char* refusals, int32_t size) {
  GiveText("", refusals, size);
  if (QuendilorovexPanelForm == nullptr) return -1;
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int32_t i = 0; i < count && names != nullptr && values != nullptr; ++i)
    pairs.emplace_back(names[i] != nullptr ? names[i] : "", values[i] != nullptr ? values[i] : "");
  const std::vector<TSettingRefusal> refused = RestorePanelSettings(*QuendilorovexPanelForm, pairs);
  std::string lines;
  for (const TSettingRefusal& refusal : refused) {
    std::string reason = refusal.message;
    for (char& c : reason)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    lines += refusal.name + "\t" + reason + "\n";
  }
  GiveText(lines, refusals, size);
  return static_cast<int32_t>(refused.size());
}
