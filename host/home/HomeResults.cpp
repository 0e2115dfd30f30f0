#include "home/HomeResults.h"

#include <nlohmann/json.hpp>

#include "home/HomePractice.h"
#include "store/Spool.h"

namespace {

using nlohmann::ordered_json;

std::string DigestedText(ordered_json document) {
  document.erase("digest");
  return document.dump(-1, ' ', false, ordered_json::error_handler_t::strict);
}

}  // namespace

std::string HomeResultsText(const HomePlan& plan, const std::vector<StoredTraining>& trainings,
                            const std::string& exportedAt) {
  ordered_json list = ordered_json::array();
  // A training as the spool keeps it: every field, its key and its answers.
  for (const StoredTraining& t : trainings) list.push_back(ordered_json::parse(SpoolLine(t)));
  ordered_json document = {
      {"format", kHomeResultsFormat},
      {"formatVersion", kHomeResultsVersion},
      {"patient", plan.patient},
      {"planId", plan.planId},
      {"exportedAt", exportedAt},
      {"plan", ordered_json::parse(HomePlanText(plan))},
      {"trainings", list},
  };
  document["digest"] = Sha256Hex(DigestedText(document));
  return document.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

bool ParseHomeResults(const std::string& text, HomePlan& plan,
                      std::vector<StoredTraining>& trainings, std::string& error) {
  const ordered_json document = ordered_json::parse(text, nullptr, false);
  if (!document.is_object()) {
    error = "not a results file: it is not a JSON object (damaged or cut short?)";
    return false;
  }
  const auto format = document.find("format");
  if (format == document.end() || *format != kHomeResultsFormat) {
    error = std::string("not a results file of home practice: its \"format\" is not \"") +
            kHomeResultsFormat + "\"";
    return false;
  }
  const auto version = document.find("formatVersion");
  if (version == document.end() || *version != kHomeResultsVersion) {
    error = "the results file has another format version than " +
            std::to_string(kHomeResultsVersion) + " (a newer program made it)";
    return false;
  }
  const auto digest = document.find("digest");
  std::string content;
  try {
    content = DigestedText(document);
  } catch (const nlohmann::json::exception&) {
    error = "the results file is damaged: it holds text that is not UTF-8";
    return false;
  }
  if (digest == document.end() || !digest->is_string() || Sha256Hex(content) != *digest) {
    error =
        "the results file is damaged: its content does not match its digest (the file was "
        "changed or cut after it was written)";
    return false;
  }
  const auto planDocument = document.find("plan");
  if (planDocument == document.end()) {
    error = "the results file holds no plan";
    return false;
  }
  HomePlan read;
  if (std::string why; !ParseHomePlan(planDocument->dump(), read, why)) {
    error = "the results file's plan: " + why;
    return false;
  }
  const auto patient = document.find("patient");
  if (patient == document.end() || *patient != read.patient) {
    error = "the results file names another patient than its plan (patient " +
            std::to_string(read.patient) + ")";
    return false;
  }
  const auto list = document.find("trainings");
  if (list == document.end() || !list->is_array()) {
    error = "the results file holds no list of trainings";
    return false;
  }
  std::vector<StoredTraining> got;
  for (size_t i = 0; i < list->size(); ++i) {
    StoredTraining t;
    std::string why;
    if (!FromSpoolLine((*list)[i].dump(), t, why)) {
      error = "the training " + std::to_string(i + 1) + " of the results file: " + why;
      return false;
    }
    if (t.patient != read.patient) {
      error = "the training " + std::to_string(i + 1) + " of the results file is of patient " +
              std::to_string(t.patient) + ", and the plan of patient " +
              std::to_string(read.patient);
      return false;
    }
    HomeMark mark;
    if (!HomeMarkOf(t.hostChoices, mark) || mark.planId != read.planId) {
      error = "the training " + std::to_string(i + 1) +
              " of the results file was not done under its plan " + read.planId;
      return false;
    }
    got.push_back(std::move(t));
  }
  plan = std::move(read);
  trainings = std::move(got);
  return true;
}
