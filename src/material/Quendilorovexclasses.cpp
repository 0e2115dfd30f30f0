#include "material/Quendilorovexclasses.h"

void CVektorPoziomow::AddLevel(const CPoziom& level) {
  levels_.push_back(level);
  CPoziom& added = levels_.back();
  // Rebuild the flags from the copied list, whatever state the caller handed over.
  added.usedFlags.assign(added.tasks.size(), false);
  // Replaying the indices through MarkUsed drops repeats and those outside the level: with three
  // tasks, a list of 2, 2, 5 ends as just 2. The swap empties the list first because MarkUsed
  // appends to it.
  std::vector<int32_t> drawn;
  drawn.swap(added.used);
  for (int32_t index : drawn) MarkUsed(LevelCount() - 1, index);
}

bool CVektorPoziomow::AddTask(int32_t level, const CZestaw& task) {
  if (!ValidLevel(level)) return false;
  CPoziom& target = levels_[static_cast<size_t>(level)];
  target.tasks.push_back(task);
  // MarkUsed and IsUsed check an index only against tasks, so without this flag they would read
  // past the end of usedFlags.
  target.usedFlags.push_back(false);
  return true;
}

bool CVektorPoziomow::SetOptionKinds(int32_t level, int32_t index,
                                     const std::array<OptionKind, 4>& kinds) {
  if (!ValidLevel(level)) return false;
  std::vector<CZestaw>& tasks = levels_[static_cast<size_t>(level)].tasks;
  if (index < 0 || static_cast<size_t>(index) >= tasks.size()) return false;
  tasks[static_cast<size_t>(index)].kinds = kinds;
  return true;
}

int32_t CVektorPoziomow::TaskCount(int32_t level) const {
  if (!ValidLevel(level)) return 0;
  return static_cast<int32_t>(levels_[static_cast<size_t>(level)].tasks.size());
}

CZestaw CVektorPoziomow::GetTask(int32_t level, int32_t index) const {
  if (!ValidLevel(level)) return CZestaw{};
  const std::vector<CZestaw>& tasks = levels_[static_cast<size_t>(level)].tasks;
  if (tasks.empty()) return CZestaw{};
  if (index < 0 || static_cast<size_t>(index) >= tasks.size()) return tasks.front();
  return tasks[static_cast<size_t>(index)];
}

int32_t CVektorPoziomow::RemainingCount(int32_t level) const {
  if (!ValidLevel(level)) return 0;
  return TaskCount(level) - UsedCount(level);
}

int32_t CVektorPoziomow::UsedCount(int32_t level) const {
  if (!ValidLevel(level)) return 0;
  return static_cast<int32_t>(levels_[static_cast<size_t>(level)].used.size());
}

void CVektorPoziomow::ClearUsed(int32_t level) {
  if (!ValidLevel(level)) return;
  CPoziom& target = levels_[static_cast<size_t>(level)];
  target.used.clear();
  target.usedFlags.assign(target.tasks.size(), false);
}

void CVektorPoziomow::MarkUsed(int32_t level, int32_t index) {
  if (!ValidLevel(level)) return;
  CPoziom& target = levels_[static_cast<size_t>(level)];
  if (index < 0 || static_cast<size_t>(index) >= target.tasks.size()) return;
  if (target.usedFlags[static_cast<size_t>(index)]) return;
  target.usedFlags[static_cast<size_t>(index)] = true;
  target.used.push_back(index);
}

bool CVektorPoziomow::IsUsed(int32_t level, int32_t index) const {
  if (!ValidLevel(level)) return false;
  const CPoziom& target = levels_[static_cast<size_t>(level)];
  if (index < 0 || static_cast<size_t>(index) >= target.tasks.size()) return false;
  return target.usedFlags[static_cast<size_t>(index)];
}

// Refers to the live list: later draws show through it, and AddLevel may invalidate it by
// reallocating levels_.
const std::vector<int32_t>& CVektorPoziomow::Used(int32_t level) const {
  static const std::vector<int32_t> kNone;
  if (!ValidLevel(level)) return kNone;
  return levels_[static_cast<size_t>(level)].used;
}
