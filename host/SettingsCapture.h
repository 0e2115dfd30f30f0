#pragma once
// What the host captures of the module's settings panel and puts back into it: the panel's
// values right after the module started (the defaults), the values given from outside the panel
// under its own rules through the module's extension (--set, the defaults, a patient's last
// training), and what the panel held when they were last put there, so that settings changed
// by hand are not replaced without a question.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostOptions.h"

class LoadedModule;
class SessionStore;
class THostForm;
struct StoredTraining;

class SettingsCapture {
 public:
  // Control name and value as --set takes it (UTF-8).
  using Values = std::vector<std::pair<std::string, std::string>>;

  SettingsCapture(const LoadedModule& module, const HostOptions& options);

  // The window whose line under the settings says where they came from (not owned; null: none).
  void SetForm(THostForm* form) { form_ = form; }

  // Keeps what the panel holds right after the module started: the defaults.
  void KeepDefaults();
  // Keeps what the panel holds now as what was last restored; ChangedByHand compares with it.
  void KeepRestored();
  bool ChangedByHand() const;

  // What the panel holds now, control by control, as --set takes it.
  Values Current() const;
  // A whole settings state (a home plan's) put in under the panel's rules; returns the refused
  // settings with the reasons (UTF-8).
  Values RestoreValues(const Values& values) { return RestoreState(values); }
  // Every --set, in order; false when one could not be applied.
  bool ApplyCommandSettings();
  // The defaults back in the panel, the line under it cleared.
  void RestoreDefaults();
  // The patient's settings from the last training `store` holds, or the defaults for a patient
  // without one, then every --set. In the window, settings changed by hand are replaced only
  // when the therapist says so. With a clinic server, the server's newer training replaces
  // them later, unless something changed meanwhile. False when a --set could not be applied or
  // the stored settings were refused in part.
  bool RestoreFor(int32_t patient, SessionStore& store);
  // A server's late answer to a restore asked for before now is dropped (a training began, or
  // the therapist put the defaults back).
  void DropLateAnswers() { ++restoreRequest_; }
  // Told the patient's last training (null: none) whenever RestoreFor has read it, before the
  // panel is touched: the host's own choices for the patient come from there.
  std::function<void(int32_t patient, const StoredTraining* last)> OnPatientRead;

 private:
  // Sets the panel control NAME (with or without the "Quendilorovex" prefix) as the therapist
  // would, under the panel's own rules; false with the panel's reason.
  bool ApplySetting(const std::string& name, const std::string& utf8Value, std::string& error);
  // Brings a whole settings state back (the defaults, a stored training's settings) under the
  // panel's rules; returns the refused settings with the reasons (UTF-8). Read-only edits,
  // which only show what other controls hold, are passed over.
  Values RestoreState(const Values& values);
  // RestoreFor with the training found (null: none).
  bool RestoreFrom(int32_t patient, const StoredTraining* last);
  void SetNotice(const std::string& utf8);

  const LoadedModule& module_;
  const HostOptions& options_;
  THostForm* form_ = nullptr;
  // The panel's values after the module started.
  Values defaults_;
  // The panel's values when they were last restored or left by a training.
  Values restored_;
  // Counts the restores asked for; a server's answer to an older one is dropped.
  int restoreRequest_ = 0;
};
