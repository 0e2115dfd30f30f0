#include "home/PlanNotes.h"

#include "SessionCore.h"
#include "platform/Files.h"
#include "store/SqliteResultsStore.h"
#include "ui/SysUtils.h"

namespace {

constexpr const char* kInstalledNote = "home-plan";
constexpr const char* kIssuedNote = "home-plan-issued ";

std::string SetName(const std::string& kind) {
  if (kind == kSetMain) return "the main task set";
  if (kind == kSetParallel) return "the parallel task set";
  return "another task set";
}

std::string Short(const std::string& digest) {
  return digest.empty() ? "none" : digest.substr(0, 12) + "…";
}

}  // namespace

bool ReadInstalledPlan(SqliteResultsStore& store, HomePlan& plan, bool& found, std::string& error) {
  std::string text;
  found = store.Note(kInstalledNote, text);
  if (!found) return true;
  if (!ParseHomePlan(text, plan, error)) {
    error = "the home plan installed in " + store.Path() + " cannot be read: " + error;
    return false;
  }
  return true;
}

bool InstallPlan(SqliteResultsStore& store, const HomePlan& plan, std::string& error) {
  return store.SetNote(kInstalledNote, HomePlanText(plan), error);
}

bool RememberIssuedPlan(SqliteResultsStore& store, const HomePlan& plan, std::string& error) {
  return store.SetNote(kIssuedNote + plan.planId, std::to_string(plan.patient), error);
}

bool IssuedPlanPatient(SqliteResultsStore& store, const std::string& planId, int32_t& patient) {
  std::string text;
  int number = 0;
  if (!store.Note(kIssuedNote + planId, text) || !TryStrToInt(text, number)) return false;
  patient = number;
  return true;
}

bool FindPlanTaskSet(const HomePlan& plan, const std::string& archiveOption, std::string& archive,
                     std::string& error) {
  const std::string mainArchive = platform::ExecutableFolder() + "/" + kArchiveName;
  const std::string parallelArchive = platform::ExecutableFolder() + "/materials/" + kArchiveName;
  std::string candidate = archiveOption;
  if (candidate.empty()) {
    if (plan.taskSet.kind == kSetMain) candidate = mainArchive;
    if (plan.taskSet.kind == kSetParallel) candidate = parallelArchive;
  }
  const std::string wanted = SetName(plan.taskSet.kind) + " (" + plan.taskSet.file + ", material " +
                             Short(plan.taskSet.digest) + ")";
  if (candidate.empty()) {
    error = "the plan trains on " + wanted +
            ", which is not shipped with the program: give its archive with --archive FILE";
    return false;
  }
  const std::string digest = MaterialDigest(candidate);
  if (digest != plan.taskSet.digest) {
    error = "this computer does not have the plan's task set: the plan trains on " + wanted +
            ", and " + candidate + " holds material " + Short(digest) +
            (digest.empty() ? " (it cannot be read)" : "") +
            "; install the program's version the plan was made with, or give the archive with "
            "--archive FILE";
    return false;
  }
  archive = candidate == mainArchive ? "" : candidate;
  return true;
}
