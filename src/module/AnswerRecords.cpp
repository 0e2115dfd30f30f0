#include "module/AnswerRecords.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

// The layouts themselves are checked by tests/abi/extension_layout.c, on 32 and 64 bits.
static_assert(static_cast<int>(OptionKind::Unknown) == kAnswerKindUnknown &&
                  static_cast<int>(OptionKind::Correct) == kAnswerKindCorrect &&
                  static_cast<int>(OptionKind::Literal) == kAnswerKindLiteral &&
                  static_cast<int>(OptionKind::Related) == kAnswerKindRelated &&
                  static_cast<int>(OptionKind::Unrelated) == kAnswerKindUnrelated,
              "the kinds reach the host by their codes");

namespace {

// Milliseconds of a duration, in the range of the field.
int32_t Milliseconds(TDateTime duration) {
  const double ms = std::round(static_cast<double>(duration) * 86400000.0);
  if (!(ms > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (ms >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(ms);
}

uint32_t Length(const std::string& text) {
  return static_cast<uint32_t>(std::min<size_t>(text.size(), std::numeric_limits<uint32_t>::max()));
}

}  // namespace

std::string TaskIdText(const TASK_ID& id) {
  const char* end = static_cast<const char*>(std::memchr(id.text, '\0', sizeof id.text));
  return std::string(id.text, end != nullptr ? end : id.text + sizeof id.text);
}

TASK_ID ToTaskId(const std::string& identity) {
  TASK_ID id{};
  std::memcpy(id.text, identity.data(), std::min(identity.size(), sizeof id.text - 1));
  return id;
}

CAnswerRecords::CAnswerRecords(const CAnswerEntry& entry) {
  for (const CJournalTask& task : entry.tasks) {
    ANSWER_TASK record{};
    record.id = ToTaskId(task.identity);
    record.index = task.index;
    record.repeated = task.repeated ? 1 : 0;
    record.expressionLength = Length(task.expression);
    record.correctLength = Length(task.correctText);
    record.expression = task.expression.c_str();
    record.correctText = task.correctText.c_str();
    tasks_.push_back(record);
  }
  for (const CJournalAttempt& attempt : entry.attempts) {
    ANSWER_ATTEMPT record{};
    record.right = attempt.right ? 1 : 0;
    const size_t count = std::min(attempt.placements.size(), std::size(record.placements));
    record.placementCount = static_cast<uint32_t>(count);
    for (size_t k = 0; k < count; ++k) {
      const CJournalPlacement& placement = attempt.placements[k];
      ANSWER_PLACEMENT& place = record.placements[k];
      place.answerOf = static_cast<int8_t>(placement.answerOf);
      place.kind = static_cast<uint8_t>(placement.kind);
      place.right = placement.right ? 1 : 0;
      place.textLength = Length(placement.text);
      place.text = placement.text.c_str();
    }
    attempts_.push_back(record);
  }
  entry_.size = sizeof(ANSWER_ENTRY);
  entry_.hostParam1 = entry.hostParam1;
  entry_.hostParam2 = entry.hostParam2;
  entry_.sequence = entry.sequence;
  entry_.trainingLevel = entry.trainingLevel;
  entry_.materialLevel = entry.materialLevel;
  entry_.category = static_cast<uint8_t>(entry.category);
  entry_.correct = entry.correct ? 1 : 0;
  entry_.timeExceeded = entry.timeExceeded ? 1 : 0;
  entry_.solutionShown = entry.solutionShown ? 1 : 0;
  entry_.corrections = entry.corrections;
  entry_.pauses = entry.pauses;
  entry_.reactionMs = Milliseconds(entry.reactionTime);
  entry_.pauseMs = Milliseconds(entry.pauseTime);
  entry_.taskCount = static_cast<uint32_t>(tasks_.size());
  entry_.attemptCount = static_cast<uint32_t>(attempts_.size());
  entry_.tasks = tasks_.empty() ? nullptr : tasks_.data();
  entry_.attempts = attempts_.empty() ? nullptr : attempts_.data();
}
