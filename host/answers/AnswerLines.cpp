#include "answers/AnswerLines.h"

#include "answers/HostChoices.h"

namespace {

std::string Quoted(const std::string& text) { return "„" + text + "”"; }

// What was chosen in the task's first attempt, and how the task ended.
std::string WhatHappened(const StoredAnswer& e, size_t task) {
  std::string text;
  if (!e.attempts.empty()) {
    const StoredAttempt& first = e.attempts.front();
    if (e.category == kAnswerPairs) {
      const StoredPlacement* place = task < first.placed.size() ? &first.placed[task] : nullptr;
      text = place == nullptr || place->answerOf < 0 ? "bez odpowiedzi"
                                                     : "postawiono " + Quoted(place->text);
    } else if (!first.placed.empty()) {
      const StoredPlacement& place = first.placed.front();
      text = place.answerOf < 0 ? "bez odpowiedzi"
                                : Quoted(place.text) + " (" + KindText(place.kind) + ")";
    }
  }
  std::string end;
  if (TaskRightFinally(e, task)) {
    end = "potem poprawnie";
  } else if (e.solutionShown) {
    end = "pokazano rozwiązanie";
  }
  if (e.timeExceeded) end = end.empty() ? "czas minął" : "czas minął, " + end;
  if (text.empty()) return end;
  return end.empty() ? text : text + "; " + end;
}

}  // namespace

std::string TasksText(int n) {
  const int lastTwo = n % 100;
  const int last = n % 10;
  if (n == 1) return "1 zadanie";
  if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
    return std::to_string(n) + " zadania";
  return std::to_string(n) + " zadań";
}

std::vector<std::string> ReadableAnswers(const StoredTraining& training,
                                         const std::vector<StoredAnswer>& entries) {
  std::vector<std::string> lines;
  if (entries.empty()) {
    if (training.total > 0) lines.emplace_back(kNoAnswersLine);
    return lines;
  }
  bool options = false;
  int tasks = 0;
  std::vector<std::string> missed;
  std::vector<std::string> brought;
  int broughtTasks = 0;
  int broughtRight = 0;
  int missedTasks = 0;
  for (const StoredAnswer& e : entries) {
    options = options || e.category != kAnswerPairs;
    for (size_t k = 0; k < e.tasks.size(); ++k) {
      ++tasks;
      const bool right = TaskRightFirst(e, k);
      const StoredAnswerTask& task = e.tasks[k];
      // The expression on a line of its own and what happened under it: the record view is
      // narrow beside the history.
      if (!right) {
        ++missedTasks;
        missed.push_back("    • " + task.expression);
        if (const std::string what = WhatHappened(e, k); !what.empty())
          missed.push_back("        " + what);
      }
      if (!task.repeated) continue;
      if (right) ++broughtRight;
      brought.push_back("    • " + task.expression);
      if (const std::string what = right ? "poprawnie" : WhatHappened(e, k); !what.empty())
        brought.push_back("        " + what);
      ++broughtTasks;
    }
  }
  if (options) {
    lines.emplace_back("Błędy według rodzaju:");
    lines.push_back("    " + ErrorKindsText(CountErrorKinds(entries)));
  }
  // Missed: not right at the first attempt.
  lines.push_back("Zadania nieudane za pierwszym razem: " + std::to_string(missedTasks) + " z " +
                  std::to_string(tasks));
  lines.insert(lines.end(), missed.begin(), missed.end());
  if (!brought.empty()) {
    lines.push_back("Powtórki: " + TasksText(broughtTasks) + " z wcześniejszych treningów,");
    lines.push_back("    poprawnie za pierwszym razem: " + std::to_string(broughtRight));
    lines.insert(lines.end(), brought.begin(), brought.end());
  } else if (HostChoices::Parse(training.hostChoices).Repeats()) {
    lines.emplace_back("Powtórki: włączone; nie wróciło żadne zadanie");
  }
  return lines;
}
