#include "PlanExportRun.h"

#include <cstdio>
#include <memory>
#include <string>

#include "home/PlanMaking.h"
#include "platform/scripted/ScriptedBackend.h"
#include "ui/Application.h"

namespace {

void Report(const std::string& text) { std::fprintf(stderr, "analogie: %s\n", text.c_str()); }

}  // namespace

int PlanExportRun::Run() {
  const double now = WallClockNow();
  platform::InstallBackend(std::make_unique<platform::ScriptedBackend>(now, 1024, 768));
  InitializeToolkit();
  const bool ok = Work();
  session_.StopModule();
  FinalizeToolkit();
  platform::ReleaseBackend();
  session_.Store().Close();
  return ok ? 0 : 1;
}

bool PlanExportRun::Work() {
  std::string error;
  if (!session_.StartModule(error)) {
    Report(error);
    return false;
  }
  if (session_.InitFailed()) {
    Report("InitializeScriptForms failed: the archive or its material could not be loaded");
    return false;
  }
  SessionStore& store = session_.Store();
  if (!store.Open(OldResults::MarkDone, error)) {
    Report(error);
    return false;
  }
  // The panel as it would stand for the patient in the window: nothing was changed by hand
  // here, so nothing is asked.
  SettingsCapture& settings = session_.Settings();
  settings.KeepRestored();
  const int32_t patient = *options_.patient;
  if (!settings.RestoreFor(patient, store)) return false;
  PlanRequest request;
  request.patient = patient;
  request.from = options_.planFrom;
  request.to = options_.planTo;
  request.daysPerWeek = options_.planDaysPerWeek;
  request.minutesPerDay = options_.planMinutes;
  request.server = options_.planServer;
  HomePlan plan;
  if (!MakeHomePlan(session_, request, WallClockNow(), plan, error) ||
      !WriteHomePlanFiles(session_, plan, options_.planExport, error)) {
    Report(error);
    return false;
  }
  std::printf(
      "analogie: the home plan of patient %d, %s to %s, %d days a week, %d minutes a "
      "day, written to %s; its sheet to %s\n",
      patient, plan.from.c_str(), plan.to.c_str(), plan.daysPerWeek, plan.minutesPerDay,
      options_.planExport.c_str(), SheetPathFor(options_.planExport).c_str());
  return true;
}
