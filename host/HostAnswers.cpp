#include "HostAnswers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

#include "base/Cp1250.h"

namespace {

// The callback has no room for a context pointer; the one attached instance receives it.
HostAnswers* attachedAnswers = nullptr;

std::string Text(const char* text, uint32_t length) {
  return text == nullptr ? std::string() : Cp1250ToUtf8(std::string(text, length));
}

const char* KindName(uint8_t kind) {
  switch (kind) {
    case kAnswerKindCorrect:
      return "correct";
    case kAnswerKindLiteral:
      return "literal";
    case kAnswerKindRelated:
      return "related";
    case kAnswerKindUnrelated:
      return "unrelated";
    default:
      return "unknown";
  }
}

}  // namespace

HostAnswers::HostAnswers() = default;

HostAnswers::~HostAnswers() {
  if (attachedAnswers == this) attachedAnswers = nullptr;
}

bool HostAnswers::Register(const HostOptions& options, std::string& error) {
  bool repeats = false;
  for (const HostTraining& t : options.trainings) repeats = repeats || t.repeatTasks.has_value();
  const bool present = getVersion_ != nullptr && setAnswerCallback_ != nullptr &&
                       setRepeatTasks_ != nullptr && getVersion_() >= 1;
  if (present) {
    attachedAnswers = this;
    // Refused only without an exercise window, where no training delivers anything either.
    attached_ = setAnswerCallback_(&HostAnswers::Deliver) == 0;
    version2_ = attached_ && getVersion_() >= 2 && setReadAloud_ != nullptr &&
                getSpeechStatus_ != nullptr && setScreenOptions_ != nullptr;
  }
  const bool clearer = options.readAloud || options.largeText || options.highContrast;
  if (clearer && !version2_) {
    error = std::string("the module has no read-aloud and no clearer screen (no entry point ") +
            module_extension::kSetReadAloud +
            ", an older module): --read-aloud, --large-text and --high-contrast cannot be served";
    return false;
  }
  if (attached_ || (options.answersJson.empty() && !repeats)) return true;
  const std::string why =
      present ? std::string("the module took no answer callback (it has no exercise window)")
              : std::string("the module has no answer journal (no entry point ") +
                    module_extension::kSetAnswerCallback + ", an older module)";
  error = why + ": " + (repeats ? "--repeat-tasks" : "--answers-json") + " cannot be served";
  return false;
}

void HostAnswers::Deliver(const ANSWER_ENTRY* entry) {
  if (attachedAnswers == nullptr || entry == nullptr) return;
  // Everything the entry points at goes when the call returns: it is turned into text now.
  attachedAnswers->lines_.push_back(AnswerEntryToJson(*entry));
}

bool HostAnswers::BeforeTraining(const HostTraining& training, const HostOptions& options,
                                 std::string& note, std::string& error) {
  note.clear();
  if (version2_) {
    // A headless run wants every text's wave to depend on the text and the rate alone, so the
    // synthesiser is loaded again for each text (no kReadAloudKeepLoaded).
    const auto flag = [](bool on, uint32_t bit) { return on ? bit : 0u; };
    const int32_t spoken = setReadAloud_(flag(options.readAloud, kReadAloudOn), options.speechRate);
    const uint32_t screen =
        flag(options.largeText, kScreenLargeText) | flag(options.highContrast, kScreenHighContrast);
    if (spoken < 0 || setScreenOptions_(screen) != 0) {
      error = "the module refused read-aloud or the clearer screen";
      return false;
    }
    if (spoken == 1 && !speechNoted_) {
      speechNoted_ = true;
      char reason[256] = {};
      getSpeechStatus_(reason, sizeof reason);
      note =
          std::string("speech unavailable (") + reason + "): the trainings run without read-aloud";
    }
  }
  if (!attached_ || !training.repeatTasks) return true;
  std::vector<TASK_ID> ids;
  for (const std::string& identity : *training.repeatTasks) {
    TASK_ID id{};
    std::memcpy(id.text, identity.data(), std::min(identity.size(), sizeof id.text - 1));
    ids.push_back(id);
  }
  const int32_t known = setRepeatTasks_(ids.data(), static_cast<uint32_t>(ids.size()));
  if (known < 0) {
    error = "the module refused the tasks to bring back";
    return false;
  }
  if (static_cast<size_t>(known) < ids.size())
    note += (note.empty() ? "" : "; ") + std::to_string(ids.size() - static_cast<size_t>(known)) +
            " of the " + std::to_string(ids.size()) +
            " tasks to bring back are not in the material";
  return true;
}

std::string AnswerEntryToJson(const ANSWER_ENTRY& e) {
  // The fields in the order of the record, not sorted.
  nlohmann::ordered_json j;
  j["hostParam1"] = e.hostParam1;
  j["hostParam2"] = e.hostParam2;
  j["sequence"] = e.sequence;
  j["trainingLevel"] = e.trainingLevel;
  j["materialLevel"] = e.materialLevel;
  j["category"] = e.category == 0 ? "options" : "pairs";
  j["correct"] = e.correct != 0;
  j["timeExceeded"] = e.timeExceeded != 0;
  j["solutionShown"] = e.solutionShown != 0;
  j["corrections"] = e.corrections;
  j["pauses"] = e.pauses;
  j["reactionMs"] = e.reactionMs;
  j["pauseMs"] = e.pauseMs;
  nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
  for (uint32_t k = 0; k < e.taskCount && e.tasks != nullptr; ++k) {
    const ANSWER_TASK& t = e.tasks[k];
    nlohmann::ordered_json task;
    task["id"] = std::string(t.id.text, strnlen(t.id.text, sizeof t.id.text));
    task["index"] = t.index;
    task["repeated"] = t.repeated != 0;
    task["expression"] = Text(t.expression, t.expressionLength);
    task["correctText"] = Text(t.correctText, t.correctLength);
    tasks.push_back(task);
  }
  j["tasks"] = tasks;
  nlohmann::ordered_json attempts = nlohmann::ordered_json::array();
  for (uint32_t a = 0; a < e.attemptCount && e.attempts != nullptr; ++a) {
    const ANSWER_ATTEMPT& attempt = e.attempts[a];
    nlohmann::ordered_json placed = nlohmann::ordered_json::array();
    for (uint32_t p = 0; p < attempt.placementCount && p < 4; ++p) {
      const ANSWER_PLACEMENT& place = attempt.placements[p];
      nlohmann::ordered_json one;
      one["answerOf"] = place.answerOf;
      one["kind"] = KindName(place.kind);
      one["right"] = place.right != 0;
      one["text"] = Text(place.text, place.textLength);
      placed.push_back(one);
    }
    nlohmann::ordered_json judged;
    judged["right"] = attempt.right != 0;
    judged["placed"] = placed;
    attempts.push_back(judged);
  }
  j["attempts"] = attempts;
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
