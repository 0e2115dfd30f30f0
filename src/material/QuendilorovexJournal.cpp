// The engine's side of the answer journal, and the tasks a host asks to bring back.
#include <algorithm>
#include <utility>

#include "material/Quendilorovex.h"

int32_t CQuendilorovex::SetRepeatTasks(std::vector<std::string> identities) {
  repeatRequest_ = std::move(identities);
  int32_t known = 0;
  for (const std::string& identity : repeatRequest_) {
    bool found = false;
    for (int32_t level = 0; level < bank.LevelCount() && !found; ++level)
      for (int32_t i = 0; i < bank.TaskCount(level) && !found; ++i)
        found = bank.GetTask(level, i).identity == identity;
    known += found ? 1 : 0;
  }
  return known;
}

void CQuendilorovex::ArmRepeats() {
  repeatQueue_.clear();
  if (repeatRequest_.empty()) return;
  repeatQueue_.resize(static_cast<size_t>(bank.LevelCount()));
  // A task whose expression stands in two levels comes back in each; one named twice, once.
  for (const std::string& identity : repeatRequest_) {
    for (int32_t level = 0; level < bank.LevelCount(); ++level) {
      std::vector<int32_t>& queue = repeatQueue_[static_cast<size_t>(level)];
      for (int32_t i = 0; i < bank.TaskCount(level); ++i) {
        if (bank.GetTask(level, i).identity != identity) continue;
        if (std::find(queue.begin(), queue.end(), i) == queue.end()) queue.push_back(i);
      }
    }
  }
  repeatRequest_.clear();
}

int32_t CQuendilorovex::NextRepeat(int32_t materialLevel) {
  if (materialLevel < 0 || static_cast<size_t>(materialLevel) >= repeatQueue_.size()) return -1;
  std::vector<int32_t>& queue = repeatQueue_[static_cast<size_t>(materialLevel)];
  while (!queue.empty()) {
    const int32_t index = queue.front();
    queue.erase(queue.begin());
    if (!bank.IsUsed(materialLevel, index)) return index;
  }
  return -1;
}

void CQuendilorovex::RecordAnswer(const CWyniki& answer) {
  answerList.push_back(answer);
  journal.FinishTask(answer, trainingRecord.hostParam1, trainingRecord.hostParam2);
}
