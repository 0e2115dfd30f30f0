#pragma once
// The host window at work: its callbacks wired to the session (a patient entered and erased,
// the defaults put back, the minute's sending, the start button). The real window runs on them,
// and so does a headless run whose script works the window as a therapist's hands would.

#include <cstdint>
#include <string>

#include "PatientRequests.h"

class SessionCore;

class WindowCallbacks {
 public:
  // `resultsFile`: every training is appended to it as well, unless it is empty.
  WindowCallbacks(SessionCore& session, std::string resultsFile);
  WindowCallbacks(const WindowCallbacks&) = delete;
  WindowCallbacks& operator=(const WindowCallbacks&) = delete;

  // Wires the session's window, then applies every --set to the panel, which holds the
  // defaults while no patient is entered; false when a --set could not be applied.
  bool Wire();
  // Whether a training started from the window failed or its record could not be kept.
  bool TrainingFailed() const { return trainingFailed_; }

 private:
  // The start button: one training, its record also appended to the results file.
  void StartTraining(int32_t patient, int32_t visit);
  // "Plan ćwiczeń w domu": the dialog for the patient's plan and their results from home.
  void ShowHomePlan(int32_t patient);

  SessionCore& session_;
  std::string resultsFile_;
  PatientRequests requests_;
  bool trainingFailed_ = false;
};
