#pragma once
// Patient mode: the program on a patient's computer where a home plan is installed (--plan FILE
// installs one, or a plan opened from the desktop). Its one screen (home/PatientForm) stands
// over the host's window: a training starts from "Ćwicz" with the plan's settings and task set,
// continuing from the level the last home training under the plan reached, and is stored as a
// home training (the plan's mark in its host choices) in this computer's own database, or sent
// through its outbox to the clinic server the plan names. In the window or headless, where the
// script works the screen as the patient's hands would. The therapist's window is one explicit
// choice away: --therapist, or the key combination of the README.

#include <memory>
#include <string>

#include "HostOptions.h"
#include "SessionCore.h"
#include "WindowCallbacks.h"
#include "home/HomePlan.h"

namespace platform {
class ScriptedBackend;
}
class PostGate;
class TPatientForm;

class PatientRun {
 public:
  explicit PatientRun(const HostOptions& options);
  ~PatientRun();

  // Whether the run is patient mode: --plan was given, or this computer's database holds an
  // installed plan and the run asked for nothing else (no --therapist, trainings or exports).
  static bool Applies(const HostOptions& options);

  // The whole run; returns the exit code: 0 when the plan was installed (or there was one) and
  // every training started could be stored; 1 when the plan was refused (nothing is installed
  // then) or a training failed; 2 when the script cannot be used.
  int Run();

 private:
  // The --plan file installed, the installed plan read and its task set found; false with
  // `error` when the plan was refused or none can be read.
  bool PreparePlan(double today, std::string& error);
  bool Work(platform::ScriptedBackend* scripted, const std::shared_ptr<PostGate>& gate);
  // The screen brought up to date: today's target, the week's marks, whether a training can
  // start.
  void ShowToday();
  // One training under the plan.
  void Practise();
  void SaveResults();
  void TherapistMode();
  // The plan's settings in the panel, the level from the last home training under the plan.
  void ApplyPlanSettings();
  // Why no training can start today (Windows-1250, calm words); empty when one can.
  std::string Closed(double today) const;

  HostOptions options_;
  HomePlan plan_;
  // The plan cannot be trained on here (its task set is missing): the screen says so calmly.
  bool planUsable_ = true;
  std::unique_ptr<SessionCore> session_;
  TPatientForm* form_ = nullptr;
  std::unique_ptr<WindowCallbacks> callbacks_;
  bool failed_ = false;
  // What the screen last said instead of the button (headless runs print it once).
  std::string said_;
};
