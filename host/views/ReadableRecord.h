#pragma once
// A stored training as the therapist reads it: the record's fields and the settings it ran
// with, one Polish "caption: value" line each, in UTF-8. The history view, the export and the
// report all show a training through these functions, so that they say the same thing.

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

// The colour bands of a training's score, shared by the chart and the report: from 80 up the
// training went well, from 50 up fairly, below 50 poorly.
enum class TScoreBand { sbGood, sbFair, sbPoor };
TScoreBand ScoreBand(double score);

// The short texts of a history row (UTF-8), shared by the table and the report.
std::string TrainingDateText(const StoredTraining& training);     // "2026-12-18 10:00"
std::string TrainingLevelsText(const StoredTraining& training);   // "2 → 5"; "–" without a task
std::string TrainingAnswersText(const StoredTraining& training);  // right / wrong / over time
std::string TrainingScoreText(const StoredTraining& training);    // "72,5"
// The share of right answers among the tasks, "85 %"; "–" without a task.
std::string TrainingPercentText(const StoredTraining& training);
std::string TrainingWorkTimeText(const StoredTraining& training);  // "0:05:07"
// The mean reaction in seconds, "3,2 s"; "–" when no answer came in time.
std::string TrainingReactionText(const StoredTraining& training);
