#pragma once
// The task bank: one task line (CZestaw), one material level with the tasks drawn from it
// since the last block closed (CPoziom), and the ordered list of material levels
// (CVektorPoziomow). Levels and task indices are 0-based everywhere in here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "material/OptionKind.h"

// One task line of the material: an expression, four answer options and the marked option.
struct CZestaw {
  std::string expression;
  std::array<std::string, 4> options;
  std::string correctText;
  int32_t correctIndex = -1;  // -1 when no option carries the correct-answer marker
  int32_t optionCount = 0;    // 4 for every parsed task line, 0 in the reset state
  int32_t fieldCount = 0;     // answer fields the task occupies on the screen; as above
  // The task's identity (TaskIdentity.h) from its expression; empty in the reset state.
  std::string identity;
  // The kind of each option, in the order of `options`: the marked option is Correct, the others
  // Unknown unless the archive's kinds entry names them for this very task.
  std::array<OptionKind, 4> kinds = {};
};

// One "POZIOM" section of the material.
struct CPoziom {
  std::vector<CZestaw> tasks;  // in file order
  std::vector<int32_t> used;   // indices drawn since the list was last cleared, in drawing order
  // One flag per task, kept in step with `used` by the bank, so that asking whether a task was
  // drawn costs the same for a level of twenty tasks and one of twenty thousand. Change `used`
  // only through CVektorPoziomow.
  std::vector<bool> usedFlags;
};

class CVektorPoziomow {
 public:
  void AddLevel(const CPoziom& level);
  // False, and nothing stored, when `level` is not an existing level.
  bool AddTask(int32_t level, const CZestaw& task);
  // Gives the task's options the kinds; false, and nothing changed, when there is no such task.
  bool SetOptionKinds(int32_t level, int32_t index, const std::array<OptionKind, 4>& kinds);

  int32_t LevelCount() const { return static_cast<int32_t>(levels_.size()); }
  // 0 for a level that does not exist.
  int32_t TaskCount(int32_t level) const;
  // A copy of the task; a task in reset state when the level does not exist or is empty, and
  // the level's first task when `index` lies outside it.
  CZestaw GetTask(int32_t level, int32_t index) const;
  // Tasks of the level not drawn yet; 0 for a level that does not exist.
  int32_t RemainingCount(int32_t level) const;
  int32_t UsedCount(int32_t level) const;
  void ClearUsed(int32_t level);
  // Records a draw. Indices outside the level, and indices already drawn, are ignored, so the
  // remaining count can never go below zero.
  void MarkUsed(int32_t level, int32_t index);
  bool IsUsed(int32_t level, int32_t index) const;
  // The drawn indices in drawing order (empty for a level that does not exist).
  const std::vector<int32_t>& Used(int32_t level) const;

 private:
  bool ValidLevel(int32_t level) const { return level >= 0 && level < LevelCount(); }

  std::vector<CPoziom> levels_;
};
