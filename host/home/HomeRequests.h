#pragma once
// Home practice's files on the store alone: on the patient's computer the trainings done under
// the installed plan written for the therapist, and on the therapist's a results file taken in,
// each training once by its key.

#include <cstdint>
#include <optional>
#include <string>

class SessionStore;

// Writes the installed plan's trainings, with their answers, to `path` (owner-only, whole or
// not there); `written` says how many. False with `error` set when no plan is installed or the
// file could not be written.
bool ExportHomeResults(SessionStore& store, const std::string& path, double now, int& written,
                       std::string& error);

struct HomeImport {
  int32_t patient = 0;
  int inFile = 0;          // trainings in the file
  int stored = 0;          // of them stored now
  int already = 0;         // of them stored before
  bool planKnown = false;  // the plan was made on this workstation
};

// Takes the results file at `path` in. It is refused, with nothing stored, when it is damaged,
// when its plan was made here for another patient, or when `expected` names another patient
// than the file's. False with `error` saying why.
bool ImportHomeResults(SessionStore& store, const std::string& path,
                       std::optional<int32_t> expected, HomeImport& report, std::string& error);

// The import's report as one line (English, for the command line).
std::string ImportLine(const std::string& path, const HomeImport& report);
