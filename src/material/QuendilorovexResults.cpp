// The engine's records: the tally of a block of answer records into a block record, the
// finishing of the training record from the block records, and the closing report.
#include <algorithm>

#include "material/Mytime.h"
#include "material/Quendilorovex.h"
#include "ui/DateTime.h"
#include "ui/SysUtils.h"

namespace {

// Whole seconds of the time of day a duration encodes (days and milliseconds dropped).
float ReactionSeconds(TDateTime duration) { return static_cast<float>(TimeToSeconds(duration)); }

}  // namespace

TRN_RESULTS CQuendilorovex::BlockRecord(const std::vector<CWyniki>& answers) const {
  TRN_RESULTS block;
  block.Reset(Now());
  block.levelStart = startLevel;
  float inTimeCorrectSum = 0.0f;
  for (const CWyniki& answer : answers) {
    const float seconds = ReactionSeconds(answer.reactionTime);
    block.workTime += answer.reactionTime;
    block.pauseTime += answer.pauseTime;
    if (answer.correct != 0) {
      ++block.correct;
      if (answer.timeExceeded == 0) inTimeCorrectSum += seconds;
    } else {
      ++block.incorrect;
    }
    if (answer.timeExceeded == 0) {
      if (seconds < block.reactionMin) block.reactionMin = seconds;
      if (seconds > block.reactionMax) block.reactionMax = seconds;
    }
    ++block.total;
    block.pauses += answer.pauses;
    block.soundRepeats += answer.soundRepeats;
    block.retries += answer.wrongAttempts;
    block.timeExceeded += answer.timeExceeded;
    block.levelStop = answer.taskLevel;
  }

  const int32_t inTime = block.total - block.timeExceeded;
  // The average divides the correct in-time answers' sum by all in-time answers, wrong ones
  // included; stored results have always been computed this way.
  if (inTime != 0) block.reactionAvg = inTimeCorrectSum / static_cast<float>(inTime);

  if (block.total > 0) {
    const double t = block.total;
    const float share = static_cast<float>(block.correct / t);
    const float retryWeight = static_cast<float>(0.2 * block.retries / t);
    const float overrunWeight = static_cast<float>(0.8 * block.timeExceeded / t);
    block.score = static_cast<float>((share - 0.5) / (1.0 + retryWeight + overrunWeight) * 200.0);
  }
  return block;
}

void CQuendilorovex::TallyBlock() {
  if (answerList.empty()) return;
  const TRN_RESULTS block = BlockRecord(answerList);
  blockList.push_back(block);
  Log("Ustawienia: LevelStart=" + IntToStr(block.levelStart) + ";" +
      "LevelStop=" + IntToStr(block.levelStop) + ";" + "Correct=" + IntToStr(block.correct) + ";" +
      "Incorrect=" + IntToStr(block.incorrect) + ";" + "Total=" + IntToStr(block.total) + ";" +
      "TimeExp=" + IntToStr(block.timeExceeded) + ";");
  answerList.clear();
}

void CQuendilorovex::FoldBlocks(TRN_RESULTS& record, const std::vector<TRN_RESULTS>& blocks) {
  for (const TRN_RESULTS& block : blocks) {
    record.workTime += block.workTime;
    record.pauseTime += block.pauseTime;
    record.levelStart = std::min(record.levelStart, block.levelStart);
    record.levelStop = block.levelStop;
    record.correct += block.correct;
    record.incorrect += block.incorrect;
    record.total += block.total;
    record.timeExceeded += block.timeExceeded;
    record.pauses += block.pauses;
    record.soundRepeats += block.soundRepeats;
    record.retries += block.retries;
    record.score += block.score;
    record.reactionAvg += block.reactionAvg;
    // A block without any in-time answer measured no reaction: its minimum and maximum are
    // still the reset values and say nothing, so the training's stay as they were (a training
    // without any in-time answer keeps its reset values too).
    if (block.total > block.timeExceeded) {
      record.reactionMin = std::min(record.reactionMin, block.reactionMin);
      record.reactionMax = std::max(record.reactionMax, block.reactionMax);
    }
  }
  if (!blocks.empty()) {
    const auto count = static_cast<float>(blocks.size());
    record.reactionAvg /= count;
    record.score /= count;
  }
}

void CQuendilorovex::FinishResults() {
  TRN_RESULTS& record = trainingRecord;
  FoldBlocks(record, blockList);
  record.workTime = Now() - trainingStart;
  record.pauseTime = pauseTotal;
  record.propsText = AnsiString(captureSettings ? captureSettings() : std::string());
  blockList.clear();
}

TRN_RESULTS CQuendilorovex::TrainingSoFar() const {
  TRN_RESULTS record = trainingRecord;
  std::vector<TRN_RESULTS> blocks = blockList;
  if (!answerList.empty()) blocks.push_back(BlockRecord(answerList));
  FoldBlocks(record, blocks);
  // The time worked so far: the paused time is not work, and the time left is counted
  // against the limit the same way the end of the training time is.
  record.workTime = Now() - trainingStart - pauseTotal;
  record.pauseTime = pauseTotal;
  return record;
}

std::string CQuendilorovex::ClosingSummary(double percent, bool userBreak) const {
  return "Ekranow=" + IntToStr(trainingRecord.total) + ";" +
         "CzasPracy=" + TimeToStr(trainingRecord.workTime) + ";" +
         "Percent=" + FloatToStr(percent) + ";" + "UsrBreak=" + (userBreak ? "1" : "0") + ";" +
         "Props=" + trainingRecord.propsText.str() + "Script=" + trainingRecord.scriptText.str() +
         ";";
}
