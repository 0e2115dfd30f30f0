#include "export/PatientExport.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "answers/AnswerJson.h"
#include "answers/HostChoices.h"
#include "ui/DateTime.h"
#include "views/ReadableRecord.h"

namespace {

using Json = nlohmann::ordered_json;

std::string DateTimeText(double value) { return FormatDateTime("yyyy-mm-dd hh:nn:ss", value); }

// A float as the double of its shortest decimal form: 40.1f is written 40.1, not as the double
// nearest to the float (40.099998474121094).
Json Decimal(float value) {
  if (!std::isfinite(value)) return nullptr;
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  double shortest = 0.0;
  std::from_chars(buffer, end, shortest);
  return shortest;
}

Json Seconds(double days) { return std::round(days * 86400.0 * 1000.0) / 1000.0; }

Json TrainingJson(const StoredTraining& t) {
  Json j;
  j["trainingKey"] = t.trainingKey;
  j["visit"] = t.visit;
  j["start"] = DateTimeText(t.startStamp);
  j["startStamp"] = t.startStamp;
  j["storedAt"] = t.storedAt != 0.0 ? Json(DateTimeText(t.storedAt)) : Json(nullptr);
  j["workTimeSeconds"] = Seconds(t.workTime);
  j["pauseTimeSeconds"] = Seconds(t.pauseTime);
  j["levelStart"] = t.levelStart;
  j["levelStop"] = t.levelStop;
  j["total"] = t.total;
  j["correct"] = t.correct;
  j["incorrect"] = t.incorrect;
  j["timeExceeded"] = t.timeExceeded;
  const std::optional<double> percent = TrainingPercent(t);
  j["percentCorrect"] = percent ? Json(std::round(*percent * 10.0) / 10.0) : Json(nullptr);
  j["score"] = Decimal(t.score);
  j["retries"] = t.retries;
  j["pauses"] = t.pauses;
  j["soundRepeats"] = t.soundRepeats;
  j["reactionMinSeconds"] = Decimal(t.reactionMin);
  j["reactionMaxSeconds"] = Decimal(t.reactionMax);
  j["reactionAvgSeconds"] = Decimal(t.reactionAvg);
  // The record's percent field: 99 exactly when the training reached the minimum of tasks.
  j["minimumTasksReached"] = t.percent > 0.0;
  j["userBreak"] = t.userBreak;
  j["category"] = t.category.empty() ? Json(nullptr) : Json(t.category);
  if (t.setKind.empty()) {
    j["taskSet"] = nullptr;
  } else {
    j["taskSet"] = {{"kind", t.setKind},
                    {"file", t.setFile},
                    {"materialSha256", t.setDigest},
                    {"materialLevels", t.materialLevels}};
  }
  j["module"] = t.moduleName;
  j["settings"] = t.propsText;
  j["scriptText"] = t.scriptText;
  // The host's choices for the patient that the training ran with, as they are stored.
  j["hostChoices"] =
      t.hostChoices.empty() ? Json(nullptr) : Json::parse(HostChoices::Parse(t.hostChoices).Text());
  j["answers"] = AnswersToJson(t.answers);
  return j;
}

}  // namespace

namespace {

Json Head(int32_t patient, double exportedAt, const std::string& source) {
  Json document;
  document["format"] = kPatientExportFormat;
  document["formatVersion"] = kPatientExportVersion;
  document["patient"] = patient;
  document["exportedAt"] = DateTimeText(exportedAt);
  document["source"] = source;
  return document;
}

// Texts come from the store as UTF-8; anything that is not is replaced rather than lost whole.
std::string Dumped(const Json& json) {
  return json.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string PatientJson(int32_t patient, const std::vector<StoredTraining>& trainings,
                        double exportedAt, const std::string& source) {
  Json document = Head(patient, exportedAt, source);
  Json list = Json::array();
  for (const StoredTraining& t : trainings) list.push_back(TrainingJson(t));
  document["trainings"] = std::move(list);
  return Dumped(document) + "\n";
}

PatientJsonStream::PatientJsonStream(int32_t patient, double exportedAt, const std::string& source)
    : head_(Head(patient, exportedAt, source)) {}

// The document's head is dumped with an empty list of trainings last, "[]" cut off its end: the
// trainings follow, each dumped alone and indented by the two levels it stands at.
std::string PatientJsonStream::Begin() const {
  Json document = head_;
  document["trainings"] = Json::array();
  std::string text = Dumped(document);
  text.resize(text.rfind("[]"));
  return text;
}

std::string PatientJsonStream::Training(const StoredTraining& training) {
  std::string text = first_ ? "[\n    " : ",\n    ";
  first_ = false;
  // A dumped text holds no line break of its own (strings escape theirs), so every one of them
  // starts an indented line.
  for (const char ch : Dumped(TrainingJson(training))) {
    text += ch;
    if (ch == '\n') text += "    ";
  }
  return text;
}

std::string PatientJsonStream::End() const { return first_ ? "[]\n}\n" : "\n  ]\n}\n"; }
