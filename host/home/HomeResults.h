#pragma once
// The results of home practice on their way back to the therapist: one JSON file (the README
// lists its fields) that holds the plan they were done under, whole with its own digest, and
// every training done under it with its answers, each with its key, so that importing the same
// file again, or a later one that repeats it, stores every training once. A digest of the whole
// content tells a damaged file from a whole one.

#include <string>
#include <vector>

#include "home/HomePlan.h"
#include "store/ResultsStore.h"

constexpr const char* kHomeResultsFormat = "analogie-home-results";
constexpr int kHomeResultsVersion = 1;
constexpr const char* kHomeResultsExtension = ".analogie-results";

// The document, indented, ending in a line feed, with its digest. `exportedAt` is a local
// date-time text.
std::string HomeResultsText(const HomePlan& plan, const std::vector<StoredTraining>& trainings,
                            const std::string& exportedAt);

// The plan and the trainings of a document; false with `error` saying why: not such a file,
// its digest or its plan's digest not matching (damaged), or a training that is not of the
// plan's patient or not done under the plan.
bool ParseHomeResults(const std::string& text, HomePlan& plan,
                      std::vector<StoredTraining>& trainings, std::string& error);
