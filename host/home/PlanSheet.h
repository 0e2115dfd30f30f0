#pragma once
// The printed sheet of a home plan, for the patient and the family: what to do, how often and
// for how long, in large print and few words, with a row of boxes a week to tick the days
// practised; and on a second page the cover note for the therapist (the plan's numbers, how it is
// installed, how the therapist's mode is reached on the patient's computer and how the results
// come back). Drawn with cairo, as the report is, in the report's library.

#include <string>

#include "home/HomePlan.h"

// Writes the sheet of `plan` to `path` as PDF (whole or not there). False with `error` set.
bool WritePlanSheet(const std::string& path, const HomePlan& plan, std::string& error);

// The entry point of the report's library for the sheet.
using PlanSheetWriter = bool (*)(const std::string& path, const HomePlan& plan, std::string& error);
extern "C" PlanSheetWriter PlanSheetEntry();

// The key combination that leaves patient mode for the therapist's window; the README and the
// cover note name it, the patient's screen does not.
constexpr const char* kTherapistKeys = "Ctrl+Shift+T";
