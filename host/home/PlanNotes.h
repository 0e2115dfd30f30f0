#pragma once
// Where the plans live in a workstation's own database file (its notes, which need no schema
// of their own): on the patient's computer the plan installed there, which puts the program
// into patient mode; on the therapist's the plans it made, by identity, so that results that
// come back are checked against the patient the plan was made for.

#include <string>

#include "home/HomePlan.h"

class SqliteResultsStore;

// The installed plan; `found` false when there is none. False with `error` when the stored plan
// cannot be read (it is then named, and the program is not in patient mode).
bool ReadInstalledPlan(SqliteResultsStore& store, HomePlan& plan, bool& found, std::string& error);
// Installs the plan in place of any other.
bool InstallPlan(SqliteResultsStore& store, const HomePlan& plan, std::string& error);

// Remembers a plan made here.
bool RememberIssuedPlan(SqliteResultsStore& store, const HomePlan& plan, std::string& error);
// The patient a plan made here was made for; false when this workstation did not make it.
bool IssuedPlanPatient(SqliteResultsStore& store, const std::string& planId, int32_t& patient);

// Whether this computer has the plan's task set: the main or the parallel set beside the
// program with the plan's material, or for another set the archive given with --archive
// (`archiveOption`, empty when none). True with `archive` set to the archive to train on (empty:
// the main set beside the program); false with `error` naming the set the plan wants and what
// this computer has instead.
bool FindPlanTaskSet(const HomePlan& plan, const std::string& archiveOption, std::string& archive,
                     std::string& error);
