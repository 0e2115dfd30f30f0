#include "store/JsonlImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_set>

#include "platform/Files.h"

namespace {

// FNV-1a over the line: a stable key for a line that has none of its own.
uint64_t LineHash(const std::string& line) {
  uint64_t hash = 14695981039346656037ull;
  for (const char ch : line) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 1099511628211ull;
  }
  return hash;
}

std::string LineKey(uint64_t hash) {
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

// How many lines go into one transaction.
constexpr size_t kImportBatch = 10000;

// Reads `in` a line at a time (getline's buffer grows to the longest line and is freed once).
class LineReader {
 public:
  explicit LineReader(FILE* in) : in_(in) {}
  ~LineReader() { std::free(buffer_); }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line without its line feed; false at the end or on a read error.
  bool Next(std::string& line) {
    const ssize_t length = ::getline(&buffer_, &capacity_, in_);
    if (length < 0) return false;
    line.assign(buffer_, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return true;
  }

 private:
  FILE* in_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
};

}  // namespace

bool ImportResultsLines(const std::string& path, const std::string& moduleName, double storedAt,
                        ResultsStore& store, JsonlImportReport& report, std::string& error,
                        const std::atomic<bool>* stop) {
  // Only a regular file is read: a FIFO would hold the program in the open, or in the read,
  // for as long as nobody writes to it.
  std::string cause;
  const int fd = platform::OpenRegularFile(path, O_RDONLY, cause);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // nothing was ever written there
    error = "cannot read " + path + ": " + cause;
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> in(fdopen(fd, "rb"), fclose);
  if (in == nullptr) {
    close(fd);
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  // Each batch is one transaction: committing line by line costs a disk sync per line.
  std::vector<StoredTraining> batch;
  batch.reserve(kImportBatch);
  auto flush = [&] {
    if (batch.empty()) return true;
    if (!store.StoreBatch(batch, error)) return false;
    report.stored += static_cast<int>(batch.size());
    batch.clear();
    return true;
  };
  std::unordered_set<uint64_t> keys;
  int number = 0;
  LineReader reader(in.get());
  for (std::string line; reader.Next(line);) {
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
    const uint64_t hash = LineHash(line);
    training.trainingKey = LineKey(hash);
    // The same line twice is the same training (a copy of the file appended to itself): it is
    // stored once and counted once.
    if (!keys.insert(hash).second) {
      ++report.repeated;
      continue;
    }
    training.moduleName = moduleName;
    training.storedAt = storedAt;
    batch.push_back(std::move(training));
    if (batch.size() >= kImportBatch && !flush()) return false;
    if (stop != nullptr && *stop) {
      error = "stopped at line " + std::to_string(number) + "; the next start goes on";
      return false;
    }
  }
  if (ferror(in.get()) != 0) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  return flush();
}
