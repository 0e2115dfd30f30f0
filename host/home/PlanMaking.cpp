#include "home/PlanMaking.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "HostForm.h"
#include "OptionalParts.h"
#include "SessionCore.h"
#include "answers/HostChoices.h"
#include "choices/ReadingAids.h"
#include "choices/ReadingAidsPanel.h"
#include "export/CsvExport.h"
#include "home/HomePractice.h"
#include "home/PlanNotes.h"
#include "store/SqliteResultsStore.h"
#include "ui/CheckBox.h"
#include "ui/DateTime.h"

#include <nlohmann/json.hpp>

namespace {

// A plan lasts four weeks unless the therapist says otherwise.
constexpr int kDefaultPlanDays = 28;

// The patient's host choices from their newest training, without the mark of a home plan it
// may have been done under.
std::string ChoicesOfLastTraining(SessionCore& session, int32_t patient) {
  ResultsStore* results = session.Store().Results();
  StoredTraining last;
  bool found = false;
  std::string error;
  if (results == nullptr || !results->LastTraining(patient, last, found, error) || !found)
    return "{}";
  nlohmann::ordered_json choices = nlohmann::ordered_json::parse(last.hostChoices, nullptr, false);
  if (!choices.is_object()) return "{}";
  choices.erase(kChoiceHome);
  return choices.dump();
}

}  // namespace

bool MakeHomePlan(SessionCore& session, const PlanRequest& request, double now, HomePlan& plan,
                  std::string& error) {
  HomePlan made;
  made.planId = NewTrainingKey();
  made.patient = request.patient;
  made.createdAt = FormatDateTime("yyyy-mm-dd hh:nn:ss", now);
  double first = std::floor(now);
  if (!request.from.empty() && !ParsePlanDay(request.from, first)) {
    error = "the plan's first day \"" + request.from + "\" is no day YYYY-MM-DD";
    return false;
  }
  double last = first + kDefaultPlanDays - 1;
  if (!request.to.empty() && !ParsePlanDay(request.to, last)) {
    error = "the plan's last day \"" + request.to + "\" is no day YYYY-MM-DD";
    return false;
  }
  if (last < first) {
    error = "the plan's last day comes before its first";
    return false;
  }
  made.from = FormatDateTime("yyyy-mm-dd", first);
  made.to = FormatDateTime("yyyy-mm-dd", last);
  made.daysPerWeek = request.daysPerWeek;
  made.minutesPerDay = request.minutesPerDay;
  made.settings = session.Settings().Current();
  made.taskSet = session.CurrentTaskSet();
  // The box in the window is the therapist's choice now; without a window, the patient's last.
  nlohmann::ordered_json choices =
      nlohmann::ordered_json::parse(ChoicesOfLastTraining(session, request.patient));
  if (session.Options().Interactive() && session.Form() != nullptr) {
    choices["repeats"] = session.Form()->RepeatsBox()->Checked();
    // So are read aloud and the clearer screen as the boxes show them.
    HostChoices shown = HostChoices::Parse(choices.dump());
    session.Form()->ReadingAidsPanel()->Aids().WriteTo(shown);
    choices = nlohmann::ordered_json::parse(shown.Text());
  }
  made.hostChoices = choices.dump();
  made.server = request.server;
  if (made.taskSet.digest.empty()) {
    error = "the archive the program trains on has no readable material: a plan needs its task set";
    return false;
  }
  plan = std::move(made);
  return true;
}

std::string SheetPathFor(const std::string& planPath) {
  return std::filesystem::path(planPath).replace_extension(".pdf").string();
}

bool WriteHomePlanFiles(SessionCore& session, const HomePlan& plan, const std::string& path,
                        std::string& error) {
  const std::string sheet = SheetPathFor(path);
  if (sheet == path) {
    error = "the plan's file " + path + " must not end in .pdf: that is its sheet's name";
    return false;
  }
  if (!WriteWholeFile(path, HomePlanText(plan), error)) return false;
  if (!WritePlanSheetFile(sheet, plan, error)) {
    unlink(path.c_str());
    return false;
  }
  SqliteResultsStore* local = session.Store().Local();
  if (local != nullptr && !RememberIssuedPlan(*local, plan, error)) {
    unlink(path.c_str());
    unlink(sheet.c_str());
    return false;
  }
  return true;
}
