#pragma once
// A patient's data on request: everything the workstation holds about one patient in one JSON
// file, and all of it erased, from the command line or from the window. It works on the run's
// results store alone.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "store/ResultsStore.h"

class SessionStore;
class THostForm;

class PatientRequests {
 public:
  // `window` (not owned) is the therapist's window, which asks before an erasure and says what
  // went; null for the command line, where a line on the output says it.
  PatientRequests(SessionStore& store, const HostOptions& options, THostForm* window);

  // --export-patient and --erase-patient; false when one failed.
  bool RunCommandLine();
  // The window's button: the question, the erasure, and the window shown again without them.
  // With a clinic server the worker counts and erases, and the window asks in between.
  void EraseFromWindow(int32_t patient);

 private:
  // Everything of the patient as --export-patient writes it; false with `error` set.
  bool Export(int32_t patient, const std::string& file, std::string& error);
  // The patient's trainings erased after naming them, those waiting in the spool too: in the
  // window a question first (false and nothing done when the therapist says no), on the
  // command line a line on the output after.
  bool Erase(int32_t patient, std::string& error);
  // The steps of an erasure. What goes: the patient among `patients` with the spool's trainings
  // added (none when nothing is there); false when the patients came without the server.
  bool ErasureTakes(int32_t patient, const std::vector<PatientSummary>& patients,
                    bool possiblyIncomplete, std::optional<PatientSummary>& what,
                    std::string& error);
  // Says that nothing is there, or asks the therapist in the window; true to go on.
  bool ConfirmErasure(int32_t patient, const std::optional<PatientSummary>& what);
  // The patient's lines taken out of the spool, and put back when the store refused.
  bool TakeSpooled(int32_t patient, std::vector<std::string>& lines, std::string& error);
  void ReturnSpooledLines(const std::vector<std::string>& lines);
  // Once the store has erased: the results file's lines, and what is said about it.
  bool FinishErasure(int32_t patient, const PatientSummary& what, int erased, std::string& error);

  SessionStore& store_;
  const HostOptions& options_;
  THostForm* window_;
};
