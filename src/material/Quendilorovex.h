#pragma once
// The exercise engine: the archive, the task bank read from the material text, the settings
// of the training, the task on the board and its random drawing, the level progression block
// by block, and the answer, block and training records. A plain class with public data,
// owned by the exercise window.
//
// The engine reaches the settings panel and the exercise window only through the two small
// interfaces of SettingsPanelLink.h and TrainingWindowLink.h; either may be missing (a bare
// engine in a test or a benchmark), and then what would go to it is skipped.

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "material/AnswerJournal.h"
#include "material/Ccwiczenie.h"
#include "material/Cproperties.h"
#include "material/Cwyniki.h"
#include "material/Quendilorovexclasses.h"
#include "material/Random.h"
#include "material/Resdatfile.h"
#include "record/TrnResults.h"
#include "ui/DateTime.h"

class CSettingsPanelLink;
class CTrainingWindowLink;

// The stem of every log line of this module, and the archive entry of the material text.
inline constexpr const char* kLogStem = "yvk_Quendilorovex";
inline constexpr const char* kMaterialEntry = "yvk_Quendilorovex.txt";
// The entry beside it that names every task's identity and the kinds of its options
// (ApplyOptionKinds in MaterialText.h). An archive without it is as good: the kinds are unknown.
inline constexpr const char* kKindsEntry = "yvk_Quendilorovex_kinds.txt";

// What the diagnostic summary shows of the task labels (numbered 0..11 as on the board).
struct CDiagnosticLabels {
  int fontSize = 0;                        // of label 0
  std::array<std::string, 4> answerTexts;  // of labels 4..7
  std::array<int, 4> lefts = {};           // of labels 8..11
  std::array<int, 4> widths = {};
};

class CQuendilorovex {
 public:
  // Opens the archive beside the host program.
  CQuendilorovex();
  explicit CQuendilorovex(const std::string& archivePath);
  CQuendilorovex(const CQuendilorovex&) = delete;
  CQuendilorovex& operator=(const CQuendilorovex&) = delete;

  void SetSettingsPanel(CSettingsPanelLink* panel);
  void SetTrainingWindow(CTrainingWindowLink* window) { window_ = window; }
  CSettingsPanelLink* SettingsPanel() const { return panel_; }

  // Material (the task bank). False when the entry is missing, cannot be read, or holds no task
  // at all. The kinds entry, when the archive has one, gives the options their kinds; whether
  // it is there or not, whole or damaged, changes nothing else.
  bool LoadMaterial();
  bool HasAnyTask() const;
  // Parses a material text into the bank, publishing the level limits as it goes; LoadMaterial
  // runs it over the archive entry. Appends: a second text adds its levels after the first's.
  void ParseMaterial(std::istream& text);
  // 0: difficulty levels (2n), 1 and 2: material levels of the two categories (n); 0 for any
  // other index.
  int32_t GetLevelLimit(int32_t index) const;

  // Settings.
  void SetPropertiesFromForm();
  // Brings the level and the material level into the range of the loaded material, showing
  // a changed level on the settings panel.
  void ClampLevelsToMaterial();

  // The 1-based level of the mode in force: the material level with exercise material, else the
  // difficulty level.
  int32_t CurrentLevel() const;

  // Drawing.
  bool IsPairsTask() const;
  void NextTask(int32_t current);
  void DrawTask(int32_t materialLevel);
  // The texts of the answer fields in a uniformly random order (trimmed); fields beyond the
  // task's field count stay empty.
  std::array<std::string, 4> PlaceAnswers();
  std::string DiagnosticSummary(const CDiagnosticLabels& labels) const;
  // Tasks of a material level the generator can still reach: undrawn ones among the first
  // 32768 (the generator's values end there, so later tasks of a larger level never come up).
  int32_t DrawableRemaining(int32_t materialLevel) const;

  // The tasks the host asks to bring back in the next training, by their identities: each is
  // drawn first within its material level, once, and the rest as without them. The list
  // replaces an earlier one and is taken by the next BeginTraining; an empty list asks for
  // nothing. Returns how many of the identities name a task of the material; the others are
  // passed over.
  int32_t SetRepeatTasks(std::vector<std::string> identities);

  // A finished task: its answer record goes into the block, its journal entry into the
  // training's.
  void RecordAnswer(const CWyniki& answer);

  // Level progression.
  void BeginTraining();
  void ResetResults();
  int32_t CloseBlock();
  bool EvaluateBlock();
  void CountAnswers(int& correct, int& wrong) const;

  // Results.
  // The block record of a run of answer records; changes nothing.
  TRN_RESULTS BlockRecord(const std::vector<CWyniki>& answers) const;
  void TallyBlock();
  // Adds the block records into a training record: sums, the smallest start level, the last
  // stop level, the extremes of the reactions measured, and the mean score and reaction average.
  static void FoldBlocks(TRN_RESULTS& record, const std::vector<TRN_RESULTS>& blocks);
  void FinishResults();
  // The training so far, for the pause summary: the training record with the closed blocks and
  // the answers of the open block folded in, and the time worked until now without the pauses.
  // The training record itself is left as it is.
  TRN_RESULTS TrainingSoFar() const;
  // The closing report: Ekranow=...;CzasPracy=...;Percent=...;UsrBreak=...;Props=...Script=...;
  std::string ClosingSummary(double percent, bool userBreak) const;

  RESDATFILE archive;
  CVektorPoziomow bank;
  CCwiczenie exercise;
  CProperties props;
  CRandom random;
  std::vector<CWyniki> answerList;
  CAnswerJournal journal;
  std::vector<TRN_RESULTS> blockList;
  TRN_RESULTS trainingRecord;
  TDateTime trainingStart = 0.0;
  TDateTime pauseTotal = 0.0;
  uint8_t levelChangeCode = 0;  // 0, 'C' same level, 'N' higher, 'P' lower
  // The 1-based level the training started at, set by the exercise window when it is shown;
  // every block record starts from it.
  int32_t startLevel = 0;
  int32_t levelLimit[3] = {0, 0, 0};

  // Where the engine's log lines go: WriteLog under kLogStem unless a test replaces it.
  std::function<void(const std::string& text)> writeLog;
  // The settings text of the settings panel (its controls captured into name=value pairs),
  // supplied by the settings capture; empty when nobody supplies it.
  std::function<std::string()> captureSettings;

 private:
  void Log(const std::string& text) const;
  void LoadOptionKinds();
  // The training cannot go on: tell the window and set the state that closes it.
  void EndTraining();
  int32_t MaterialLevelOf(int32_t current) const;
  // The tasks asked for become this training's, level by level.
  void ArmRepeats();
  // The next task of the level still to be brought back and not drawn in this block; -1 when
  // there is none (and then the drawing is the generator's alone).
  int32_t NextRepeat(int32_t materialLevel);

  CSettingsPanelLink* panel_ = nullptr;
  CTrainingWindowLink* window_ = nullptr;
  std::vector<std::string> repeatRequest_;
  // Per material level, the indices of the tasks still to be brought back, in the host's order.
  std::vector<std::vector<int32_t>> repeatQueue_;
};
