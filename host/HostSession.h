#pragma once
// One run of the reference host: it loads the module, calls its entry points in the order the
// module expects (initialise, description, callback, forms, panel, trainings, finalise),
// embeds the settings panel in its own window and keeps every results record it is given.

#include <string>
#include <vector>

#include "HostForm.h"
#include "HostOptions.h"
#include "ModuleLoader.h"

class HostSession {
 public:
  explicit HostSession(HostOptions options);
  ~HostSession();
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

  // The whole program in its real window; returns the exit code.
  int RunWindow();
  // The whole program on the scripted backend; returns the exit code (0 only when every step
  // ran: the module started, every setting applied, every training delivered its results, the
  // screenshots and the results file written).
  int RunHeadless();

 private:
  // Loads and initialises the module and builds the host window around its panel. False with
  // `error` set when the module or an entry point is missing; a failed initialisation returns
  // true with initFailed_ set (the forms exist and must still be finalised).
  bool StartModule(std::string& error);
  // One training; false when ShowExerForm failed or no results came back.
  bool Train(int32_t patient, int32_t visit);
  void StopModule();
  // Sets the panel control NAME (with or without the "Quendilorovex" prefix).
  bool ApplySetting(const std::string& name, const std::string& utf8Value, std::string& error);
  bool SaveScreenshot(const std::string& name);

  static void ResultsCallback(TRN_RESULTS& results);

  HostOptions options_;
  LoadedModule module_;
  THostForm* form_ = nullptr;
  bool initialised_ = false;
  bool initFailed_ = false;
  std::string title_;  // Windows-1250
  // Each delivered record, as JSON, in order.
  std::vector<std::string> resultsJson_;
};
