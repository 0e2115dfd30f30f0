#include "store/StoredAnswer.h"

#include <algorithm>
#include <tuple>
#include <utility>

bool TaskRightIn(const StoredAnswer& entry, size_t task, size_t attempt) {
  if (attempt >= entry.attempts.size()) return false;
  const StoredAttempt& judged = entry.attempts[attempt];
  if (entry.category != kAnswerPairs) return judged.right;
  return task < judged.placed.size() && judged.placed[task].right;
}

bool TaskRightFirst(const StoredAnswer& entry, size_t task) { return TaskRightIn(entry, task, 0); }

bool TaskRightFinally(const StoredAnswer& entry, size_t task) {
  if (entry.category != kAnswerPairs) return entry.correct;
  return !entry.attempts.empty() && TaskRightIn(entry, task, entry.attempts.size() - 1);
}

ErrorKinds CountErrorKinds(const std::vector<StoredAnswer>& entries) {
  ErrorKinds errors;
  for (const StoredAnswer& entry : entries) {
    if (entry.category == kAnswerPairs) continue;
    for (const StoredAttempt& attempt : entry.attempts) {
      for (const StoredPlacement& place : attempt.placed) {
        // An empty slot judged is no option chosen.
        if (place.right || place.answerOf < 0) continue;
        if (place.kind == kKindLiteral) {
          ++errors.literal;
        } else if (place.kind == kKindRelated) {
          ++errors.related;
        } else if (place.kind == kKindUnrelated) {
          ++errors.unrelated;
        } else {
          ++errors.unknown;
        }
      }
    }
  }
  return errors;
}

std::string ErrorKindsText(const ErrorKinds& e) {
  std::string text = "odczytanie dosłowne: " + std::to_string(e.literal) +
                     ", znaczenie pokrewne: " + std::to_string(e.related) +
                     ", niezwiązane: " + std::to_string(e.unrelated);
  if (e.unknown > 0) text += ", nieokreślone: " + std::to_string(e.unknown);
  return text;
}

double LiteralShare(const ErrorKinds& e) {
  if (e.Total() == 0) return -1.0;
  return 100.0 * e.literal / e.Total();
}

std::string KindText(const std::string& kind) {
  if (kind == kKindCorrect) return "poprawna";
  if (kind == kKindLiteral) return "odczytanie dosłowne";
  if (kind == kKindRelated) return "znaczenie pokrewne";
  if (kind == kKindUnrelated) return "niezwiązane";
  return "nieokreślone";
}

void SummariseTraining(const std::string& trainingKey, double startStamp, double storedAt,
                       int32_t visit, const std::vector<StoredAnswer>& entries,
                       AnswerSummaryRows& into) {
  TrainingAnswerSummary summary;
  summary.trainingKey = trainingKey;
  summary.startStamp = startStamp;
  summary.storedAt = storedAt;
  summary.visit = visit;
  summary.entries = static_cast<int>(entries.size());
  summary.errors = CountErrorKinds(entries);
  std::map<std::string, MissedTaskRow> missed;
  for (const StoredAnswer& entry : entries) {
    for (size_t k = 0; k < entry.tasks.size(); ++k) {
      const StoredAnswerTask& task = entry.tasks[k];
      const bool right = TaskRightFirst(entry, k);
      ++summary.tasks;
      if (task.repeated) {
        ++summary.repeated;
        if (right) ++summary.repeatedRight;
      }
      if (right) continue;
      ++summary.missed;
      MissedTaskRow& row = missed[task.id];
      row = {trainingKey, task.id, task.expression, task.correctText, row.misses + 1};
    }
  }
  into.trainings.push_back(std::move(summary));
  for (auto& [id, row] : missed) into.missed.push_back(std::move(row));
}

void MergeSummaryRows(AnswerSummaryRows& into, AnswerSummaryRows more, int trainings) {
  for (TrainingAnswerSummary& t : more.trainings) into.trainings.push_back(std::move(t));
  for (MissedTaskRow& m : more.missed) into.missed.push_back(std::move(m));
  std::stable_sort(into.trainings.begin(), into.trainings.end(),
                   [](const TrainingAnswerSummary& a, const TrainingAnswerSummary& b) {
                     return a.storedAt > b.storedAt;
                   });
  if (into.trainings.size() > static_cast<size_t>(std::max(0, trainings)))
    into.trainings.resize(static_cast<size_t>(std::max(0, trainings)));
  std::map<std::string, bool> kept;
  for (const TrainingAnswerSummary& t : into.trainings) kept[t.trainingKey] = true;
  into.missed.erase(std::remove_if(into.missed.begin(), into.missed.end(),
                                   [&](const MissedTaskRow& m) { return !kept[m.trainingKey]; }),
                    into.missed.end());
}

std::vector<MissedItem> MostMissed(const AnswerSummaryRows& rows, size_t count) {
  std::map<std::string, double> started;
  for (const TrainingAnswerSummary& t : rows.trainings) started[t.trainingKey] = t.startStamp;
  std::map<std::string, MissedItem> items;
  for (const MissedTaskRow& m : rows.missed) {
    MissedItem& item = items[m.taskId];
    item.taskId = m.taskId;
    const double at = started[m.trainingKey];
    // The texts of the newest training that missed it: a rebuilt material may have changed them.
    if (item.trainings == 0 || at >= item.lastMissed) {
      item.expression = m.expression;
      item.correctText = m.correctText;
      item.lastMissed = at;
    }
    ++item.trainings;
    item.misses += m.misses;
  }
  std::vector<MissedItem> sorted;
  sorted.reserve(items.size());
  for (auto& [id, item] : items) sorted.push_back(std::move(item));
  std::sort(sorted.begin(), sorted.end(), [](const MissedItem& a, const MissedItem& b) {
    return std::tie(b.trainings, b.misses, b.lastMissed, a.taskId) <
           std::tie(a.trainings, a.misses, a.lastMissed, b.taskId);
  });
  if (sorted.size() > count) sorted.resize(count);
  return sorted;
}

bool ForEachRowOf(const AnswerTraining& training, const std::vector<StoredAnswer>& entries,
                  const AnswerRowSink& sink) {
  for (const StoredAnswer& entry : entries) {
    AnswerRow row;
    row.training = &training;
    row.entry = &entry;
    if (entry.attempts.empty()) {
      for (size_t k = 0; k < entry.tasks.size(); ++k) {
        row.task = k;
        if (!sink(row)) return false;
      }
      continue;
    }
    for (size_t a = 0; a < entry.attempts.size(); ++a) {
      const StoredAttempt& attempt = entry.attempts[a];
      row.attempt = static_cast<int>(a);
      row.attemptRight = attempt.right;
      for (size_t p = 0; p < attempt.placed.size(); ++p) {
        // Four pairs: the place beside the expression of the task in the same position.
        row.task = std::min(p, entry.tasks.empty() ? 0 : entry.tasks.size() - 1);
        row.placed = &attempt.placed[p];
        if (!sink(row)) return false;
      }
    }
  }
  return true;
}

StoredAnswer* EntryOf(std::vector<StoredAnswer>& entries, int32_t sequence) {
  const auto it =
      std::lower_bound(entries.begin(), entries.end(), sequence,
                       [](const StoredAnswer& e, int32_t wanted) { return e.sequence < wanted; });
  return it != entries.end() && it->sequence == sequence ? &*it : nullptr;
}

void PutPlacement(StoredAnswer& entry, size_t attempt, bool attemptRight, StoredPlacement place) {
  if (entry.attempts.size() <= attempt) entry.attempts.resize(attempt + 1);
  entry.attempts[attempt].right = attemptRight;
  entry.attempts[attempt].placed.push_back(std::move(place));
}
