#pragma once
// The therapist's program in its real window: the window library loaded and its window opened,
// the module started in it, the results store opened with a worker for a clinic's server and
// the old results file imported off the window's thread, and the event loop run until the
// window closes.

#include <fstream>

#include "HostOptions.h"
#include "SessionCore.h"

class WindowRun {
 public:
  explicit WindowRun(const HostOptions& options) : options_(options), session_(options) {}

  // The whole run; returns the exit code.
  int Run();

 private:
  // --frames-log: opens the file into `log` and writes a line to it after every frame the
  // window shows; false when the file cannot be written.
  bool LogFrames(std::ofstream& log);

  const HostOptions& options_;
  SessionCore session_;
};
