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
  int broughtRight = 0;
  for (const StoredAnswer& e : entries) {
    options = options || e.category != kAnswerPairs;
    for (size_t k = 0; k < e.tasks.size(); ++k) {
      ++tasks;
      const bool right = TaskRightFirst(e, k);
      const StoredAnswerTask& task = e.tasks[k];
      if (!right) missed.push_back("    • " + task.expression + ": " + WhatHappened(e, k));
      if (!task.repeated) continue;
      if (right) ++broughtRight;
      brought.push_back("    • " + task.expression + ": " +
                        (right ? std::string("poprawnie") : WhatHappened(e, k)));
    }
  }
  if (options) lines.push_back("Błędy według rodzaju: " + ErrorKindsText(CountErrorKinds(entries)));
  lines.push_back("Zadania nieudane: " + std::to_string(missed.size()) + " z " +
                  std::to_string(tasks) +
                  (missed.empty() ? "" : " (bez poprawnej odpowiedzi za pierwszym razem)"));
  lines.insert(lines.end(), missed.begin(), missed.end());
  if (!brought.empty()) {
    lines.push_back("Powtórki: " + TasksText(static_cast<int>(brought.size())) +
                    " z wcześniejszych treningów, poprawnie za pierwszym razem: " +
                    std::to_string(broughtRight));
    lines.insert(lines.end(), brought.begin(), brought.end());
  } else if (HostChoices::Parse(training.hostChoices).Repeats()) {
    lines.emplace_back("Powtórki: włączone; w tym treningu nie wróciło żadne zadanie");
  }
  return lines;
}
