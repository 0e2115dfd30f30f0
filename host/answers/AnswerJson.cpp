#include "answers/AnswerJson.h"

#include <cstring>
#include <stdexcept>

#include "base/Cp1250.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Text(const char* text, uint32_t length) {
  return text == nullptr ? std::string() : Cp1250ToUtf8(std::string(text, length));
}

const char* KindName(uint8_t kind) {
  switch (kind) {
    case kAnswerKindCorrect:
      return kKindCorrect;
    case kAnswerKindLiteral:
      return kKindLiteral;
    case kAnswerKindRelated:
      return kKindRelated;
    case kAnswerKindUnrelated:
      return kKindUnrelated;
    default:
      return kKindUnknown;
  }
}

int32_t Whole(const nlohmann::json& j, const char* name) {
  const nlohmann::json& value = j.at(name);
  if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
      value.get<int64_t>() > INT32_MAX)
    throw std::invalid_argument(std::string(name) + " is not a whole number of 32 bits");
  return static_cast<int32_t>(value.get<int64_t>());
}

}  // namespace

Json AnswerToJson(const StoredAnswer& e) {
  Json j;
  j["sequence"] = e.sequence;
  j["trainingLevel"] = e.trainingLevel;
  j["materialLevel"] = e.materialLevel;
  j["category"] = e.category;
  j["correct"] = e.correct;
  j["timeExceeded"] = e.timeExceeded;
  j["solutionShown"] = e.solutionShown;
  j["corrections"] = e.corrections;
  j["pauses"] = e.pauses;
  j["reactionMs"] = e.reactionMs;
  j["pauseMs"] = e.pauseMs;
  Json tasks = Json::array();
  for (const StoredAnswerTask& t : e.tasks)
    tasks.push_back({{"id", t.id},
                     {"index", t.index},
                     {"repeated", t.repeated},
                     {"expression", t.expression},
                     {"correctText", t.correctText}});
  j["tasks"] = std::move(tasks);
  Json attempts = Json::array();
  for (const StoredAttempt& a : e.attempts) {
    Json placed = Json::array();
    for (const StoredPlacement& p : a.placed)
      placed.push_back(
          {{"answerOf", p.answerOf}, {"kind", p.kind}, {"right", p.right}, {"text", p.text}});
    attempts.push_back({{"right", a.right}, {"placed", std::move(placed)}});
  }
  j["attempts"] = std::move(attempts);
  return j;
}

bool AnswerFromJson(const nlohmann::json& value, StoredAnswer& entry, std::string& error) {
  const nlohmann::json& j = value;
  StoredAnswer& e = entry;
  try {
    if (!j.is_object()) throw std::invalid_argument("an answer is not a JSON object");
    e = {};
    e.sequence = Whole(j, "sequence");
    e.trainingLevel = Whole(j, "trainingLevel");
    e.materialLevel = Whole(j, "materialLevel");
    e.category = j.at("category").get<std::string>();
    if (e.category != kAnswerOptions && e.category != kAnswerPairs)
      throw std::invalid_argument("an answer's category is \"" + e.category + "\"");
    e.correct = j.at("correct").get<bool>();
    e.timeExceeded = j.at("timeExceeded").get<bool>();
    e.solutionShown = j.at("solutionShown").get<bool>();
    e.corrections = Whole(j, "corrections");
    e.pauses = Whole(j, "pauses");
    e.reactionMs = Whole(j, "reactionMs");
    e.pauseMs = Whole(j, "pauseMs");
    for (const nlohmann::json& t : j.at("tasks"))
      e.tasks.push_back({t.at("id").get<std::string>(), Whole(t, "index"),
                         t.at("repeated").get<bool>(), t.at("expression").get<std::string>(),
                         t.at("correctText").get<std::string>()});
    for (const nlohmann::json& a : j.at("attempts")) {
      StoredAttempt attempt;
      attempt.right = a.at("right").get<bool>();
      for (const nlohmann::json& p : a.at("placed"))
        attempt.placed.push_back({Whole(p, "answerOf"), p.at("kind").get<std::string>(),
                                  p.at("right").get<bool>(), p.at("text").get<std::string>()});
      e.attempts.push_back(std::move(attempt));
    }
    return true;
  } catch (const std::exception& failure) {
    error = failure.what();
    return false;
  }
}

Json AnswersToJson(const std::vector<StoredAnswer>& entries) {
  Json list = Json::array();
  for (const StoredAnswer& e : entries) list.push_back(AnswerToJson(e));
  return list;
}

bool AnswersFromJson(const nlohmann::json& value, std::vector<StoredAnswer>& entries,
                     std::string& error) {
  entries.clear();
  if (!value.is_array()) {
    error = "the answers are not a JSON array";
    return false;
  }
  for (const nlohmann::json& item : value) {
    StoredAnswer e;
    if (!AnswerFromJson(item, e, error)) return false;
    entries.push_back(std::move(e));
  }
  return true;
}

StoredAnswer ToStoredAnswer(const ANSWER_ENTRY& e) {
  StoredAnswer stored;
  stored.sequence = e.sequence;
  stored.trainingLevel = e.trainingLevel;
  stored.materialLevel = e.materialLevel;
  stored.category = e.category == 0 ? kAnswerOptions : kAnswerPairs;
  stored.correct = e.correct != 0;
  stored.timeExceeded = e.timeExceeded != 0;
  stored.solutionShown = e.solutionShown != 0;
  stored.corrections = e.corrections;
  stored.pauses = e.pauses;
  stored.reactionMs = e.reactionMs;
  stored.pauseMs = e.pauseMs;
  for (uint32_t k = 0; k < e.taskCount && e.tasks != nullptr; ++k) {
    const ANSWER_TASK& t = e.tasks[k];
    stored.tasks.push_back({std::string(t.id.text, strnlen(t.id.text, sizeof t.id.text)), t.index,
                            t.repeated != 0, Text(t.expression, t.expressionLength),
                            Text(t.correctText, t.correctLength)});
  }
  for (uint32_t a = 0; a < e.attemptCount && e.attempts != nullptr; ++a) {
    const ANSWER_ATTEMPT& attempt = e.attempts[a];
    StoredAttempt kept;
    kept.right = attempt.right != 0;
    for (uint32_t p = 0; p < attempt.placementCount && p < 4; ++p) {
      const ANSWER_PLACEMENT& place = attempt.placements[p];
      kept.placed.push_back({place.answerOf, KindName(place.kind), place.right != 0,
                             Text(place.text, place.textLength)});
    }
    stored.attempts.push_back(std::move(kept));
  }
  return stored;
}
