#include "store/Spool.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "ResultsFile.h"
#include "answers/AnswerJson.h"
#include "platform/Files.h"
#include "store/PrivateFiles.h"

namespace {

using nlohmann::json;

// JSON has no NaN or infinity: those travel as null and come back as NaN.
double Real(const json& j, const char* name) {
  const json& value = j.at(name);
  return value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
}

int32_t Whole(const json& j, const char* name) {
  const json& value = j.at(name);
  if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN ||
      value.get<int64_t>() > INT32_MAX)
    throw std::invalid_argument(std::string(name) + " is not a whole number of 32 bits");
  return static_cast<int32_t>(value.get<int64_t>());
}

// The descriptor of the spool, open and locked (OpenLocked) until the end of the scope.
class LockedSpool {
 public:
  explicit LockedSpool(int fd) : fd_(fd) {}
  ~LockedSpool() {
    if (fd_ >= 0) close(fd_);
  }
  LockedSpool(const LockedSpool&) = delete;
  LockedSpool& operator=(const LockedSpool&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// Whether the spool's line is a training of `patient`.
bool OfPatient(const std::string& line, int32_t patient) {
  StoredTraining training;
  std::string why;
  return FromSpoolLine(line, training, why) && training.patient == patient;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::string SpoolPath(const std::string& databasePath) { return databasePath + "-waiting.jsonl"; }

std::string SpoolLine(const StoredTraining& t) {
  nlohmann::ordered_json j = {
      {"trainingKey", t.trainingKey},
      {"patient", t.patient},
      {"visit", t.visit},
      {"startStamp", t.startStamp},
      {"workTime", t.workTime},
      {"pauseTime", t.pauseTime},
      {"levelStart", t.levelStart},
      {"levelStop", t.levelStop},
      {"correct", t.correct},
      {"incorrect", t.incorrect},
      {"total", t.total},
      {"timeExceeded", t.timeExceeded},
      {"pauses", t.pauses},
      {"soundRepeats", t.soundRepeats},
      {"retries", t.retries},
      {"score", t.score},
      {"reactionMin", t.reactionMin},
      {"reactionMax", t.reactionMax},
      {"reactionAvg", t.reactionAvg},
      {"percent", t.percent},
      {"userBreak", t.userBreak},
      {"scriptText", t.scriptText},
      {"propsText", t.propsText},
      {"moduleName", t.moduleName},
      {"storedAt", t.storedAt},
      {"category", t.category},
      {"setKind", t.setKind},
      {"setFile", t.setFile},
      {"setDigest", t.setDigest},
      {"materialLevels", t.materialLevels},
      {"hostChoices", t.hostChoices},
  };
  // The answers wait with their training, and are stored with it.
  j["answers"] = AnswersToJson(t.answers);
  // A text that is not UTF-8 is kept with replacement characters rather than not at all.
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool FromSpoolLine(const std::string& line, StoredTraining& t, std::string& error) {
  try {
    const json j = json::parse(line);
    if (!j.is_object()) throw std::invalid_argument("not a JSON object");
    t = {};
    t.trainingKey = j.at("trainingKey").get<std::string>();
    if (t.trainingKey.empty()) throw std::invalid_argument("no training key");
    t.patient = Whole(j, "patient");
    t.visit = Whole(j, "visit");
    t.startStamp = Real(j, "startStamp");
    t.workTime = Real(j, "workTime");
    t.pauseTime = Real(j, "pauseTime");
    t.levelStart = Whole(j, "levelStart");
    t.levelStop = Whole(j, "levelStop");
    t.correct = Whole(j, "correct");
    t.incorrect = Whole(j, "incorrect");
    t.total = Whole(j, "total");
    t.timeExceeded = Whole(j, "timeExceeded");
    t.pauses = Whole(j, "pauses");
    t.soundRepeats = Whole(j, "soundRepeats");
    t.retries = Whole(j, "retries");
    t.score = static_cast<float>(Real(j, "score"));
    t.reactionMin = static_cast<float>(Real(j, "reactionMin"));
    t.reactionMax = static_cast<float>(Real(j, "reactionMax"));
    t.reactionAvg = static_cast<float>(Real(j, "reactionAvg"));
    t.percent = Real(j, "percent");
    t.userBreak = j.at("userBreak").get<bool>();
    t.scriptText = j.at("scriptText").get<std::string>();
    t.propsText = j.at("propsText").get<std::string>();
    t.moduleName = j.at("moduleName").get<std::string>();
    t.storedAt = Real(j, "storedAt");
    // What the training ran on; a line without it reads as a training stored before it was
    // kept.
    for (const auto& [name, field] :
         {std::pair{"category", &t.category}, std::pair{"setKind", &t.setKind},
          std::pair{"setFile", &t.setFile}, std::pair{"setDigest", &t.setDigest}})
      if (j.contains(name)) *field = j.at(name).get<std::string>();
    if (j.contains("materialLevels")) t.materialLevels = Whole(j, "materialLevels");
    // A line written before the answers were kept has none.
    if (j.contains("hostChoices")) t.hostChoices = j.at("hostChoices").get<std::string>();
    if (j.contains("answers") && !AnswersFromJson(j.at("answers"), t.answers, error)) return false;
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool SpoolTraining(const std::string& spoolPath, const StoredTraining& training,
                   std::string& error) {
  return AppendResultsLine(spoolPath, SpoolLine(training), error);
}

bool DrainSpool(const std::string& spoolPath, ResultsStore& store, SpoolReport& report,
                std::string& error) {
  std::string cause;
  // A spool that had a patient's lines taken out while this waited is the new file.
  const LockedSpool spool(OpenLocked(spoolPath, O_RDWR, cause));
  if (spool.Fd() < 0) {
    if (errno == ENOENT) return true;
    error = "cannot read " + cause;
    return false;
  }
  std::string bytes;
  if (!ReadAll(spool.Fd(), bytes)) {
    error = "cannot read " + spoolPath + ": " + std::strerror(errno);
    return false;
  }
  if (bytes.empty()) return true;
  std::vector<StoredTraining> waiting;
  std::string kept;  // the damaged lines, which stay
  int number = 0;
  for (size_t start = 0; start < bytes.size();) {
    ++number;
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string line = bytes.substr(start, end - start);
    start = end + 1;
    StoredTraining training;
    std::string why;
    if (FromSpoolLine(line, training, why)) {
      waiting.push_back(std::move(training));
    } else {
      report.damaged.push_back("line " + std::to_string(number) + ": " + why);
      kept += line + "\n";
    }
  }
  if (!store.StoreBatch(waiting, error)) return false;
  report.stored = static_cast<int>(waiting.size());
  // Emptied under the lock: a host appending now waits and appends to the empty file.
  if (ftruncate(spool.Fd(), 0) != 0 || lseek(spool.Fd(), 0, SEEK_SET) != 0 ||
      !private_files::WriteAll(spool.Fd(), kept, cause)) {
    error = "cannot empty " + spoolPath + " (its trainings are stored; storing them again " +
            "changes nothing): " + std::strerror(errno);
    return false;
  }
  return true;
}

int SpooledCount(const std::string& spoolPath) {
  std::string bytes;
  if (!platform::ReadWholeFile(spoolPath, bytes)) return 0;
  int lines = 0;
  for (const char ch : bytes) lines += ch == '\n' ? 1 : 0;
  return lines;
}

std::vector<StoredTraining> SpooledOf(const std::string& spoolPath, int32_t patient) {
  std::vector<StoredTraining> trainings;
  std::string bytes;
  if (!platform::ReadWholeFile(spoolPath, bytes)) return trainings;
  for (size_t start = 0; start < bytes.size();) {
    const size_t end = std::min(bytes.find('\n', start), bytes.size());
    StoredTraining training;
    std::string why;
    if (FromSpoolLine(bytes.substr(start, end - start), training, why) &&
        training.patient == patient)
      trainings.push_back(std::move(training));
    start = end + 1;
  }
  return trainings;
}

bool TakeSpooledPatient(const std::string& spoolPath, int32_t patient,
                        std::vector<std::string>& lines, std::string& error) {
  return RemoveLines(
      spoolPath, [patient](const std::string& line) { return OfPatient(line, patient); }, lines,
      error);
}

bool ReturnSpooled(const std::string& spoolPath, const std::vector<std::string>& lines,
                   std::string& error) {
  return AppendResultsLines(spoolPath, lines, error);
}
