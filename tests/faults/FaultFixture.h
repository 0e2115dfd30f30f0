#pragma once
// The module as a host meets it when things go wrong: the built yvk_Quendilorovex.so is loaded
// with dlopen from a fresh folder that holds whatever archive a test writes there (or none),
// and is driven through its eight entry points on the scripted backend. A watcher timer sees
// every dialog the module opens (the texts the patient or therapist reads), keeps its texts
// and closes it; the results callback and the day's log file tell how each training ended.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "module/Exports.h"
#include "platform/scripted/ScriptedBackend.h"
#include "support/Archive.h"
#include "ui/Application.h"

class TForm;

namespace faults {

// Archives are made with the shared helpers of tests/support.
using testarchive::ArchiveEntry;
using testarchive::kMaterialName;
using testarchive::PackArchive;
using testarchive::ShippedEntries;
using testarchive::WithMaterial;

// A dialog seen while it was open.
struct SeenDialog {
  std::string caption;  // Windows-1250
  std::string text;     // its labels' texts
};

// What one training left behind.
struct TrainingOutcome {
  int result = 0;          // ShowExerForm's result
  int callbacks = 0;       // calls of the results callback during it
  int closingLines = 0;    // new "Zamknięcie: " lines in the log
  int32_t total = -1;      // the delivered record's total (-1: none delivered)
  int32_t hostParam1 = 0;  // and its host values
  int32_t hostParam2 = 0;
  std::vector<SeenDialog> dialogs;
  bool windowVisibleAfter = false;
  int64_t durationMs = 0;  // virtual time ShowExerForm took
};

struct Module {
  void* handle = nullptr;
  module_exports::InitializeScriptFormsFn InitializeScriptForms = nullptr;
  module_exports::GetScriptInfoFn GetScriptInfo = nullptr;
  module_exports::SetCallbackFunctionFn SetCallbackFunction = nullptr;
  module_exports::GetExerFormAddressFn GetExerFormAddress = nullptr;
  module_exports::GetPropFormAddressFn GetPropFormAddress = nullptr;
  module_exports::GetPanelAddressFn GetPanelAddress = nullptr;
  module_exports::ShowExerFormFn ShowExerForm = nullptr;
  module_exports::FinalizeScriptFormsFn FinalizeScriptForms = nullptr;
  // False (with the reason in `error`) when the module or an entry point is missing.
  bool Load(std::string& error);
  void Unload();
};

class FaultFixture : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // The fresh folder that stands for the host program's folder.
  const std::string& Folder() const { return folder_; }
  void WriteArchive(const std::string& bytes);
  // The folder of the module's day files and today's file (the virtual clock's day).
  std::string LogFolder() const;
  std::string TodaysLogFile() const;
  // "Zamknięcie: " lines written so far.
  int ClosingLines() const;

  // Writes a control of the settings panel by its name without the "Quendilorovex" prefix:
  // an edit's text or a check box's state ("0"/"1"). Fails the test when there is none.
  void SetControl(const std::string& name, const std::string& value);

  // Runs one training: the patient waits `waitMs` and then presses Esc twice (the second Esc
  // answers a question, if one came, or does nothing). Input left over when the window
  // closed early is delivered to nobody before the next training starts.
  TrainingOutcome Train(int32_t hostParam1, int32_t hostParam2, int64_t waitMs = 20000);

  // Dialogs seen outside a training (during the initialisation, for example).
  std::vector<SeenDialog> TakeDialogs();

  platform::ScriptedBackend& Backend() { return *backend_; }

  Module module;
  // The callback used by Train: counts, copies, and throws when `callbackThrows` is set.
  static bool callbackThrows;

 private:
  void DrainInput();
  TForm* GetExerFormAddressOrNull();
  std::string folder_;
  platform::ScriptedBackend* backend_ = nullptr;
  std::vector<SeenDialog> dialogs_;
};

}  // namespace faults
