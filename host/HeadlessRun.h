#pragma once
// The program on the scripted backend, without a display: the module started on a virtual
// clock, the --train trainings run one after the other (or the script working the window as a
// therapist's hands would), and what the run recorded written to the files the options name.

#include <memory>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "SessionCore.h"
#include "WindowCallbacks.h"

namespace platform {
class ScriptedBackend;
struct RecordedSound;
}  // namespace platform

class HeadlessRun {
 public:
  explicit HeadlessRun(const HostOptions& options) : options_(options), session_(options) {}

  // The whole run; returns the exit code: 0 only when every step ran (the module started, every
  // setting applied, every training delivered its results, the screenshots and the files
  // written), 2 when the script or the start time cannot be used.
  int Run();

 private:
  // The module started, the store, the settings and the trainings or the window, and the
  // script's lines that nothing took; false when a step failed.
  bool Work(platform::ScriptedBackend& scripted);
  // The --train trainings in order; false when one failed.
  bool TrainAll();
  // The files the options name, once the toolkit is gone; false when one was not written.
  bool WriteFiles(const std::vector<platform::RecordedSound>& sounds);

  const HostOptions& options_;
  SessionCore session_;
  // With --drive-window: the window's callbacks, which the form holds until the module stops.
  std::unique_ptr<WindowCallbacks> callbacks_;
};
