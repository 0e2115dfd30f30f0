#pragma once
// --plan-export: a home plan for a patient made without a window. The module is started on the
// scripted backend so that its settings panel stands as it would for the patient in the window
// (the settings of their last training, the level reached included, then every --set); the plan
// takes the panel, the task set and the patient's host choices, and is written with its sheet.

#include "HostOptions.h"
#include "SessionCore.h"

class PlanExportRun {
 public:
  explicit PlanExportRun(const HostOptions& options) : options_(options), session_(options) {}

  // The whole run; returns the exit code: 0 only when the plan and its sheet were written.
  int Run();

 private:
  bool Work();

  const HostOptions& options_;
  SessionCore session_;
};
