#include "store/JsonlImport.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// FNV-1a over the line: a stable key for a line that has none of its own.
std::string LineKey(const std::string& line) {
  uint64_t hash = 14695981039346656037ull;
  for (const char ch : line) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  char text[32];
  std::snprintf(text, sizeof text, "jsonl-%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A whole number of 32 bits under `name`, or `fallback` when the line has none. A fraction or
// a number out of range is damage, not a value to be cut to size.
int32_t Int(const nlohmann::json& j, const char* name, int32_t fallback = 0) {
  const auto found = j.find(name);
  if (found == j.end()) return fallback;
  if (!found->is_number_integer() || found->get<int64_t>() < INT32_MIN ||
      found->get<int64_t>() > INT32_MAX)
    throw std::invalid_argument(std::string(name) + " is not a whole number");
  return static_cast<int32_t>(found->get<int64_t>());
}

// One line as a training; throws nlohmann::json's exceptions for what is not a record.
StoredTraining FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::invalid_argument("not a JSON object");
  for (const char* required : {"startStamp", "hostParam1", "hostParam2"})
    if (!j.contains(required)) throw std::invalid_argument(std::string("no ") + required);
  StoredTraining t;
  t.patient = Int(j, "hostParam1");
  t.visit = Int(j, "hostParam2");
  t.startStamp = j.at("startStamp").get<double>();
  t.workTime = j.value("workTime", 0.0);
  t.pauseTime = j.value("pauseTime", 0.0);
  t.levelStart = Int(j, "levelStart");
  t.levelStop = Int(j, "levelStop");
  t.correct = Int(j, "correct");
  t.incorrect = Int(j, "incorrect");
  t.total = Int(j, "total");
  t.timeExceeded = Int(j, "timeExceeded");
  t.pauses = Int(j, "pauses");
  t.soundRepeats = Int(j, "soundRepeats");
  t.retries = Int(j, "retries");
  t.score = j.value("score", 0.0f);
  t.reactionMin = j.value("reactionMin", 0.0f);
  t.reactionMax = j.value("reactionMax", 0.0f);
  t.reactionAvg = j.value("reactionAvg", 0.0f);
  t.percent = j.value("percent", 0.0);
  t.userBreak = Int(j, "userBreak") != 0;
  t.scriptText = j.value("scriptText", std::string());
  t.propsText = j.value("propsText", std::string());
  return t;
}

}  // namespace

bool ImportResultsLines(const std::string& path, const std::string& moduleName, double storedAt,
                        ResultsStore& store, JsonlImportReport& report, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // nothing was ever written there
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    StoredTraining training;
    try {
      training = FromJson(nlohmann::json::parse(line));
    } catch (const std::exception& e) {
      report.skipped.push_back("line " + std::to_string(number) + ": " + e.what());
      continue;
    }
    training.trainingKey = LineKey(line);
    training.moduleName = moduleName;
    training.storedAt = storedAt;
    if (!store.Store(training, error)) return false;
    ++report.stored;
  }
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}
