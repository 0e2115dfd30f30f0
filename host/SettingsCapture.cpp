#include "SettingsCapture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "HostForm.h"
#include "ModuleLoader.h"
#include "PropsText.h"
#include "SessionStore.h"
#include "base/Cp1250.h"
#include "store/ServerLink.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/DateTime.h"
#include "ui/Dialogs.h"
#include "ui/Edit.h"
#include "ui/Panel.h"
#include "ui/RadioButton.h"
#include "ui/UpDown.h"

namespace {

// A module without the extension cannot be given settings under its panel's rules.
constexpr const char* kPanelPrefix = "Quendilorovex";
constexpr const char* kNoSettingsExtension =
    "this module cannot take settings from outside its panel (it has no entry point "
    "QuendilorovexSetSetting)";

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

// What a control holds, in the form --set takes it (UTF-8); false for a control --set cannot
// change.
bool ValueOf(TControl* control, std::string& value) {
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    value = Cp1250ToUtf8(edit->Text());
  } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
    value = check->Checked() ? "1" : "0";
  } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
    value = radio->Checked() ? "1" : "0";
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    value = std::to_string(combo->ItemIndex());
  } else if (auto* upDown = dynamic_cast<TUpDown*>(control)) {
    value = std::to_string(upDown->Position());
  } else {
    return false;
  }
  return true;
}

void CollectValues(TWinControl* parent, std::vector<std::pair<std::string, std::string>>& values) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* child = parent->Controls(i);
    std::string value;
    if (!child->Name().empty() && ValueOf(child, value)) values.emplace_back(child->Name(), value);
    if (auto* container = dynamic_cast<TWinControl*>(child)) CollectValues(container, values);
  }
}

}  // namespace

SettingsCapture::SettingsCapture(const LoadedModule& module, const HostOptions& options)
    : module_(module), options_(options) {}

void SettingsCapture::KeepDefaults() {
  defaults_.clear();
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, defaults_);
}

void SettingsCapture::SetNotice(const std::string& utf8) {
  if (form_ != nullptr) form_->SetSettingsNotice(Utf8ToCp1250(utf8));
}

SettingsCapture::Values SettingsCapture::RestoreState(const Values& values) {
  Values refused;
  if (module_.RestoreSettings == nullptr) {
    refused.emplace_back("", kNoSettingsExtension);
    return refused;
  }
  std::vector<std::string> names;
  std::vector<std::string> texts;
  for (const auto& [name, value] : values) {
    names.push_back(Utf8ToCp1250(name));
    texts.push_back(Utf8ToCp1250(value));
  }
  std::vector<const char*> namePointers;
  std::vector<const char*> valuePointers;
  for (size_t i = 0; i < names.size(); ++i) {
    namePointers.push_back(names[i].c_str());
    valuePointers.push_back(texts[i].c_str());
  }
  std::vector<char> lines(65536);
  module_.RestoreSettings(namePointers.data(), valuePointers.data(),
                          static_cast<int32_t>(names.size()), lines.data(),
                          static_cast<int32_t>(lines.size()));
  // One line per refused setting: its name, a tab, why.
  const std::string text = Cp1250ToUtf8(lines.data());
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) refused.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    at = end + 1;
  }
  return refused;
}

void SettingsCapture::RestoreDefaults() {
  for (const auto& [name, why] : RestoreState(defaults_))
    Report(name.empty() ? why
                        : std::string("the default of ")
                              .append(name)
                              .append(" was not restored: ")
                              .append(why));
  SetNotice("");
}

bool SettingsCapture::RestoreFor(int32_t patient, SessionStore& store) {
  // A server's late answer to an earlier restore is dropped from now on.
  const int asked = ++restoreRequest_;
  StoredTraining last;
  bool found = false;
  std::string error;
  if (ResultsStore* results = store.Results();
      results != nullptr && !results->LastTraining(patient, last, found, error))
    Report("the trainings of patient " + std::to_string(patient) + " could not be read: " + error);
  // The host's own choices for the patient (Powtórki) follow the patient, whatever the panel.
  if (OnPatientRead) OnPatientRead(patient, found ? &last : nullptr);
  // Settings the therapist changed by hand since they were last restored are not replaced
  // without asking: the therapist may have set them for this very patient.
  if (options_.Interactive() && form_ != nullptr && ChangedByHand()) {
    const std::string source = !found ? "ustawieniami domyślnymi (pacjent " +
                                            std::to_string(patient) + " nie ma jeszcze treningów)"
                                      : "ustawieniami pacjenta " + std::to_string(patient) +
                                            " z treningu " +
                                            FormatDateTime("yyyy-mm-dd hh:nn", last.startStamp);
    const std::string question =
        "Ustawienia w panelu zostały zmienione ręcznie. Zastąpić je " + source + "?";
    if (MessageDlg(Utf8ToCp1250(question), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
      SetNotice("Ustawienia zmienione ręcznie (nie zastąpiono ustawieniami pacjenta)");
      return true;
    }
  }
  const bool restored = RestoreFrom(patient, found ? &last : nullptr);
  if (ServerLink* link = store.Link(); link != nullptr) {
    // What the window has now is this workstation's own newest training; the server may have
    // a newer one from another room. When it answers, and nothing has been trained or entered
    // since, its settings go in instead; what the therapist has changed in the panel
    // meanwhile is the therapist's, so only over a panel as the restore left it.
    const std::string localKey = found ? last.trainingKey : "";
    link->LastTrainingLater(
        patient, [this, asked, patient, localKey](
                     bool ok, bool serverFound, const StoredTraining& newest, const std::string&) {
          if (asked != restoreRequest_ || !ok || !serverFound || newest.trainingKey == localKey)
            return;
          if (!ChangedByHand()) RestoreFrom(patient, &newest);
        });
  }
  return restored;
}

bool SettingsCapture::RestoreFrom(int32_t patient, const StoredTraining* last) {
  // Every value first goes back to its default, so that a control the last training's text
  // does not name (an older module's) does not keep the previous patient's value.
  RestoreDefaults();
  bool whole = true;
  if (last != nullptr) {
    // The stored values go in under the panel's own rules; what they refuse keeps its default,
    // and the line under the panel says which.
    std::string kept;
    const auto refused = RestoreState(ParsePropsText(last->propsText));
    for (const auto& [name, why] : refused) {
      Report("the setting " + (name.empty() ? std::string("text") : name) +
             " of the last training was not restored (" + why + "): it keeps its default");
      // The line under the panel is short: the controls' own names, without the prefix.
      const std::string shown =
          name.rfind(kPanelPrefix, 0) == 0 ? name.substr(std::strlen(kPanelPrefix)) : name;
      if (!shown.empty()) kept += (kept.empty() ? "" : ", ") + shown;
    }
    std::string notice =
        "Ustawienia z treningu " + FormatDateTime("yyyy-mm-dd hh:nn", last->startStamp);
    if (!kept.empty()) notice += "; domyślne: " + kept;
    SetNotice(notice);
    // A headless run says it on its output, where the window shows it.
    if (options_.headless) std::printf("analogie: patient %d: %s\n", patient, notice.c_str());
    // A text the panel refused in part is no whole restore: a headless run fails for it.
    whole = refused.empty();
  }
  const bool applied = ApplyCommandSettings();
  KeepRestored();
  return applied && whole;
}

bool SettingsCapture::ApplyCommandSettings() {
  bool ok = true;
  std::string error;
  for (const auto& [name, value] : options_.settings) {
    if (!ApplySetting(name, value, error)) {
      Report(std::string("--set ").append(name).append(": ").append(error));
      ok = false;
    }
  }
  return ok;
}

bool SettingsCapture::ApplySetting(const std::string& name, const std::string& utf8Value,
                                   std::string& error) {
  // The panel's own rules decide, through the module's extension: what the panel would refuse
  // when the therapist gave it is refused here with the panel's words, and never reaches the
  // settings or the log.
  if (module_.SetSetting == nullptr) {
    error = kNoSettingsExtension;
    return false;
  }
  std::vector<char> message(4096);
  if (module_.SetSetting(Utf8ToCp1250(name).c_str(), Utf8ToCp1250(utf8Value).c_str(),
                         message.data(), static_cast<int32_t>(message.size())) == 0)
    return true;
  error = Cp1250ToUtf8(message.data());
  for (char& c : error) {
    if (c == '\n') c = ' ';
  }
  return false;
}

SettingsCapture::Values SettingsCapture::Current() const {
  Values now;
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, now);
  return now;
}

void SettingsCapture::KeepRestored() {
  restored_.clear();
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, restored_);
}

bool SettingsCapture::ChangedByHand() const {
  Values now;
  if (TPanel* panel = module_.GetPanelAddress()) CollectValues(panel, now);
  return now != restored_;
}
