#pragma once
// The settings of one training, copied from the settings panel's controls when the exercise
// window is shown. Levels are 0-based in here and 1-based on the panel.

#include <cstdint>

class CSettingsPanelLink;

// Written where a time limit is switched off: 23 hours stand for "no limit".
constexpr int32_t kNoTimeLimitMinutes = 1380;

class CProperties {
 public:
  int32_t level = 1;
  int32_t trainingMinutes = 30;
  int32_t reactionMinutes = 5;
  int32_t corrections = 2;
  int32_t minTasks = 3;
  int32_t lowerPercent = 60;
  int32_t upperPercent = 80;
  uint8_t keyboard = 1;
  uint8_t controlBar = 0;
  uint8_t mouse = 1;
  uint8_t touchScreen = 0;
  uint8_t errorAnalysis = 0;
  uint8_t errorDetection = 1;
  uint8_t visualFeedback = 1;
  uint8_t soundFeedback = 0;
  uint8_t levelChangeInfo = 0;
  int32_t infoMode = 1;
  int32_t tempo = 1;
  uint8_t exerciseMaterial = 0;
  int32_t category = 0;
  int32_t materialLevel = 1;

  // The panel whose level edit and up-down follow the level; none in a bare record.
  CSettingsPanelLink* panel = nullptr;

  // Move the level that the material mode decides (`materialLevel` with exercise material,
  // else `level`) by one step and show it, 1-based, on the panel. Both refuse, changing
  // nothing, at the ends: LevelUp at levelCount - 1, LevelDown at 0.
  bool LevelUp(int32_t levelCount);
  bool LevelDown();

 private:
  int32_t& MovingLevel() { return exerciseMaterial != 0 ? materialLevel : level; }
  void ShowMovingLevel();
};
