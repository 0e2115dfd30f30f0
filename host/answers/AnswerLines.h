#pragma once
// A training's answers as the record view says them, one Polish line each (UTF-8): the errors
// by kind, the tasks missed with their expressions and what was chosen, and the tasks brought
// back with how they went. A training stored without its answers says so in one line.

#include <string>
#include <vector>

#include "store/ResultsStore.h"

std::vector<std::string> ReadableAnswers(const StoredTraining& training,
                                         const std::vector<StoredAnswer>& entries);

// "1 zadanie", "3 zadania", "5 zadań".
std::string TasksText(int n);

// The line of a training stored without its answers.
constexpr const char* kNoAnswersLine = "Odpowiedzi zadań: brak zapisanych odpowiedzi";
