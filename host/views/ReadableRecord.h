#pragma once
// A stored training as the therapist reads it: the record's fields and the settings it ran
// with, one Polish "caption: value" line each, in UTF-8. The history view, the export and the
// report all show a training through these functions, so that they say the same thing.

#include <optional>
#include <string>
#include <vector>

#include "store/ResultsStore.h"

// The settings panel's "Props" text (name=value; pairs, the module's prefix on every name) as
// lines such as "Poziom trudności: 4" and "Czas treningu: 30 min". Levels are shown as the
// panel shows them (1-based). Settings this function does not know are kept as "name: value"
// lines at the end, so that nothing of the text is lost; an empty text gives no lines.
std::vector<std::string> ReadableSettings(const std::string& propsTextUtf8);

// The training's own fields (date, patient, visit, levels, answers, score, times, ...), without
// its settings.
std::vector<std::string> ReadableTraining(const StoredTraining& training);

// The share of right answers among the answered tasks, in percent: correct / (correct +
// incorrect). Every task the training finished counts as answered, a task whose answer time ran
// out too: it is right when the patient still chose the right answer, and wrong otherwise
// (the record counts it so). Nothing without a task.
std::optional<double> TrainingPercent(const StoredTraining& training);
// The same of a chart's point, which has the two counts.
std::optional<double> TrainingPercent(const ChartPoint& point);

// The colour bands of that percentage, shared by the table, the chart and the report: from 80 up
// the training went well, from 50 up fairly, below 50 poorly.
enum class TPercentBand { pbGood, pbFair, pbPoor };
TPercentBand PercentBand(double percent);

// The task categories by the exercise's own names, and short for a table column; "—" for a
// training stored before the category was kept.
std::string TrainingCategoryText(const StoredTraining& training);
std::string TrainingCategoryShortText(const StoredTraining& training);
// The task set: "główny", "równoległy" or "inny: FILE"; "—" when not known.
std::string TrainingSetText(const StoredTraining& training);

// The level the training reached on the scale of its category's material levels (1 up), and
// that category: the chart draws one level line per category. A training on the collective
// levels at level n + 3 reached the four-pairs material level 3. A training stored before the
// category was kept has an empty category and its record's level as it is; one without a task
// reached nothing.
struct TLevelReached {
  std::string category;
  int level = 0;
};
std::optional<TLevelReached> LevelReached(const StoredTraining& training);
std::optional<TLevelReached> LevelReached(const ChartPoint& point);

// The short texts of a history row (UTF-8), shared by the table and the report.
std::string TrainingDateText(const StoredTraining& training);     // "2026-12-18 10:00"
std::string TrainingVisitText(const StoredTraining& training);    // "3", "3 (dom)" at home
std::string TrainingLevelsText(const StoredTraining& training);   // "2 → 5"; "–" without a task
std::string TrainingAnswersText(const StoredTraining& training);  // right / wrong / over time
std::string TrainingScoreText(const StoredTraining& training);    // "72,5"
// TrainingPercent rounded, "85 %"; "–" without a task.
std::string TrainingPercentText(const StoredTraining& training);
std::string TrainingWorkTimeText(const StoredTraining& training);  // "0:05:07"
// The mean reaction in seconds, "3,2 s"; "–" when no answer came in time.
std::string TrainingReactionText(const StoredTraining& training);
