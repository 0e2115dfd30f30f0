#pragma once
// A home plan made from the therapist's program as it stands for the patient: the settings panel
// (the level included), the task set the module trains on and the host's choices for the
// patient; written with its printed sheet and remembered as made here. The window's "Plan
// ćwiczeń w domu" and --plan-export both make it so.

#include <cstdint>
#include <string>

#include "home/HomePlan.h"

class SessionCore;

struct PlanRequest {
  int32_t patient = 0;
  std::string from;  // "YYYY-MM-DD"; empty: `today`
  std::string to;    // empty: four weeks from `from`
  int32_t daysPerWeek = 5;
  int32_t minutesPerDay = 20;
  std::string server;  // a clinic server the home trainings go to; empty: none
};

// The plan of `request` from what the session holds now (`now`: the local date-time it is made).
// False with `error` when the dates are no days or in the wrong order.
bool MakeHomePlan(SessionCore& session, const PlanRequest& request, double now, HomePlan& plan,
                  std::string& error);

// The printed sheet's file beside the plan's: the same name with ".pdf" for its extension.
std::string SheetPathFor(const std::string& planPath);

// Writes the plan to `path` and its sheet beside it, and remembers the plan in the session's
// database. False with `error` when a file could not be written (neither is left then).
bool WriteHomePlanFiles(SessionCore& session, const HomePlan& plan, const std::string& path,
                        std::string& error);
