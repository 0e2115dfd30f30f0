// The records of a training: the answer records of a block tallied into a block record, the
// block records folded into the training record, the reset of a record, and the report.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "record/TrnResults.h"

namespace {

using enginetest::EngineTest;

// The natural x86-64 layout of the shared declaration (tests/abi checks the 32-bit host's,
// which the 32-bit Windows build has).
#if UINTPTR_MAX > 0xffffffffu
static_assert(sizeof(TRN_RESULTS) == 120);
static_assert(offsetof(TRN_RESULTS, reactionAvg) == 80);
static_assert(offsetof(TRN_RESULTS, scriptText) == 88);
static_assert(offsetof(TRN_RESULTS, propsText) == 96);
static_assert(offsetof(TRN_RESULTS, percent) == 104);
static_assert(offsetof(TRN_RESULTS, userBreak) == 112);
#endif

// Times in the records are fractions of a day, so 19 * kSecond is nineteen seconds.
constexpr double kSecond = 1.0 / 86400.0;

TEST_F(EngineTest, TalliesABlockOfFourAnswers) {
  engine->startLevel = 2;
  // The arguments are right or wrong, seconds taken, the over-time flag, retries and level. The
  // expected values below can be added up by hand from these four rows.
  Answer(true, 3, 0, 0, 3);
  Answer(true, 5, 0, 0, 3);
  Answer(false, 2, 0, 1, 3);
  Answer(true, 9, 1, 0, 3);
  // The pause time and the pause count sit on different answers, so the tally has to sum over the
  // whole block to find both.
  engine->answerList[1].pauseTime = 4 * kSecond;
  engine->answerList[2].pauses = 2;
  engine->TallyBlock();

  ASSERT_EQ(engine->blockList.size(), 1u);
  EXPECT_TRUE(engine->answerList.empty());
  const TRN_RESULTS& b = engine->blockList[0];
  // The start level comes from the engine's startLevel, not from the answers, which were all given
  // at level 3.
  EXPECT_EQ(b.levelStart, 2);
  EXPECT_EQ(b.levelStop, 3);
  EXPECT_EQ(b.correct, 3);
  EXPECT_EQ(b.incorrect, 1);
  EXPECT_EQ(b.total, 4);
  EXPECT_EQ(b.timeExceeded, 1);
  EXPECT_EQ(b.retries, 1);
  EXPECT_EQ(b.pauses, 2);
  // The wrong answer's 2 seconds count for the minimum, while the 9 seconds of the over-time
  // answer are left out of the maximum.
  EXPECT_FLOAT_EQ(b.reactionMin, 2.0f);
  EXPECT_FLOAT_EQ(b.reactionMax, 5.0f);
  // Here (3 + 5) / 3: the wrong answer adds nothing to the sum but still counts in the divisor.
  EXPECT_FLOAT_EQ(b.reactionAvg, 8.0f / 3.0f);  // correct in-time sum over all in-time answers
  // (3/4 - 0.5) / (1 + 0.2 * 1/4 + 0.8 * 1/4) * 200 = 0.25 / 1.25 * 200 = 40.
  EXPECT_EQ(b.score, 40.0f);
  // 3 + 5 + 2 + 9: over-time and wrong answers count as work, and the 4 seconds of pause are kept
  // apart.
  EXPECT_NEAR(b.workTime, 19 * kSecond, 1e-12);
  EXPECT_NEAR(b.pauseTime, 4 * kSecond, 1e-12);
  EXPECT_EQ(log, std::vector<std::string>{
                     "Ustawienia: LevelStart=2;LevelStop=3;Correct=3;Incorrect=1;Total=4;"
                     "TimeExp=1;"});
}

TEST_F(EngineTest, EmptyBlockIsNotTallied) {
  // A record of zeros for an empty block would pull down the training's averages, which give each
  // block equal weight.
  engine->TallyBlock();
  EXPECT_TRUE(engine->blockList.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, ScoreFollowsTheSinglePrecisionSteps) {
  // (1/3 - 0.5) / (1 + 0.2 * 2/3 + 0.8 * 1/3) * 200, with each share rounded to float first.
  Answer(true, 1, 0, 2);
  Answer(false, 1, 1);
  Answer(false, 1);
  engine->TallyBlock();
  const float share = static_cast<float>(1.0 / 3.0);
  const float retries = static_cast<float>(0.2 * 2 / 3.0);
  const float overruns = static_cast<float>(0.8 * 1 / 3.0);
  // The comparison is exact, so doing the whole sum in double could fail in the last bits. Half
  // the answers right gives 0; all right without retries or overruns gives 100.
  EXPECT_EQ(engine->blockList[0].score,
            static_cast<float>((share - 0.5) / (1.0 + retries + overruns) * 200.0));
  EXPECT_NEAR(engine->blockList[0].score, -23.81f, 0.01f);
}

TEST_F(EngineTest, BlocksAverageIntoTheTrainingRecord) {
  engine->startLevel = 4;
  Answer(true, 3, 0, 0, 4);
  Answer(true, 5, 0, 0, 4);
  Answer(false, 2, 0, 1, 4);
  Answer(true, 9, 1, 0, 5);
  engine->TallyBlock();  // score 40, average 8/3
  engine->startLevel = 3;
  for (int k = 0; k < 5; ++k) Answer(k < 2, 4, 0, 0, 2);
  engine->TallyBlock();  // score -20, average 8/5
  ASSERT_EQ(engine->blockList.size(), 2u);

  engine->trainingStart = clock->now - 64 * kSecond;
  engine->pauseTotal = 10 * kSecond;
  engine->captureSettings = [] { return std::string("CkPoziom=1;UDPoziom=3;"); };
  engine->FinishResults();
  const TRN_RESULTS& r = engine->trainingRecord;
  EXPECT_TRUE(engine->blockList.empty());
  // The mean of 40 and -20, each block weighing the same although one has four answers and the
  // other five.
  EXPECT_FLOAT_EQ(r.score, 10.0f);
  EXPECT_FLOAT_EQ(r.reactionAvg, (8.0f / 3.0f + 8.0f / 5.0f) / 2.0f);
  // Both levels are those of the second block; nothing of the first block's levels remains.
  EXPECT_EQ(r.levelStart, 3);
  EXPECT_EQ(r.levelStop, 2);
  EXPECT_EQ(r.correct, 5);
  EXPECT_EQ(r.incorrect, 4);
  EXPECT_EQ(r.total, 9);
  EXPECT_EQ(r.timeExceeded, 1);
  EXPECT_EQ(r.retries, 1);
  EXPECT_FLOAT_EQ(r.reactionMin, 2.0f);
  EXPECT_FLOAT_EQ(r.reactionMax, 5.0f);
  // The work time runs from trainingStart to now. It is neither the sum of the answers' 39 seconds
  // nor reduced by the 10 seconds of pauses.
  EXPECT_NEAR(r.workTime, 64 * kSecond, 1e-9);
  EXPECT_DOUBLE_EQ(r.pauseTime, 10 * kSecond);
  EXPECT_EQ(r.propsText.str(), "CkPoziom=1;UDPoziom=3;");
  EXPECT_TRUE(r.scriptText.IsEmpty());
}

TEST_F(EngineTest, OverrunBlocksAndLongReactionsKeepTheReactionBounds) {
  for (int k = 0; k < 3; ++k) Answer(true, 30, 1);
  engine->TallyBlock();
  const TRN_RESULTS overrun = engine->blockList.back();
  // With no answer in time, the bounds keep their starting values, 60 and 0, and the average is 0
  // although there is nothing to divide by.
  EXPECT_FLOAT_EQ(overrun.reactionMin, 60.0f);
  EXPECT_FLOAT_EQ(overrun.reactionMax, 0.0f);
  EXPECT_FLOAT_EQ(overrun.reactionAvg, 0.0f);

  Answer(true, 75);
  engine->TallyBlock();
  // The minimum starts at 60 and only a shorter reaction lowers it, so a single 75-second answer
  // moves the maximum alone.
  EXPECT_FLOAT_EQ(engine->blockList.back().reactionMin, 60.0f);
  EXPECT_FLOAT_EQ(engine->blockList.back().reactionMax, 75.0f);
}

// A block whose answers all ran over time measured no reaction: the training's minimum and
// maximum are those of the blocks that did, or the reset values when none did. The average
// stays the mean of every block's average, the overrun blocks' zeros included.
TEST_F(EngineTest, BlocksWithoutInTimeAnswersLeaveTheTrainingsReactionBounds) {
  struct Reaction {
    int seconds;
    int timeExceeded;
  };
  // In the first case the block averages are 0 and (5 + 8) / 2 = 6.5, giving 3.25 for the
  // training, while the bounds 5 and 8 come from the second block alone.
  const struct {
    const char* name;
    std::vector<std::vector<Reaction>> blocks;
    float min, max, avg;
  } cases[] = {
      {"overrun block first", {{{30, 1}, {40, 1}}, {{5, 0}, {8, 0}}}, 5.0f, 8.0f, 6.5f / 2.0f},
      {"overrun block last", {{{3, 0}, {7, 0}}, {{30, 1}}}, 3.0f, 7.0f, 5.0f / 2.0f},
      {"only overrun blocks", {{{30, 1}}, {{12, 1}, {50, 1}}}, 60.0f, 0.0f, 0.0f},
      {"overrun, then one long reaction", {{{30, 1}}, {{75, 0}}}, 60.0f, 75.0f, 75.0f / 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one engine, so the record must be reset or the bounds of the previous case
    // would carry over.
    engine->trainingRecord.Reset(clock->now);
    for (const std::vector<Reaction>& block : c.blocks) {
      for (const Reaction& reaction : block) Answer(true, reaction.seconds, reaction.timeExceeded);
      engine->TallyBlock();
    }
    engine->FinishResults();
    const TRN_RESULTS& r = engine->trainingRecord;
    EXPECT_FLOAT_EQ(r.reactionMin, c.min);
    EXPECT_FLOAT_EQ(r.reactionMax, c.max);
    EXPECT_FLOAT_EQ(r.reactionAvg, c.avg);
  }
}

TEST_F(EngineTest, TrainingWithoutBlocksKeepsTheResetValues) {
  engine->trainingRecord.hostParam1 = 11;
  engine->trainingRecord.levelStart = 100;
  // With no block to average, the score and reaction average stay 0, and values set beforehand,
  // such as hostParam1, are left alone.
  engine->FinishResults();
  const TRN_RESULTS& r = engine->trainingRecord;
  EXPECT_EQ(r.total, 0);
  EXPECT_EQ(r.levelStart, 100);
  EXPECT_EQ(r.levelStop, 0);
  EXPECT_EQ(r.score, 0.0f);
  EXPECT_EQ(r.reactionMin, 60.0f);
  EXPECT_EQ(r.reactionMax, 0.0f);
  EXPECT_EQ(r.reactionAvg, 0.0f);
  EXPECT_EQ(r.hostParam1, 11);
}

TEST(TrainingRecord, ResetKeepsTheHostValuesAndTheFlags) {
  TRN_RESULTS r;
  // Every field set here differs from its reset value, so the checks below can tell a cleared
  // field from a kept one.
  r.hostParam1 = 7;
  r.hostParam2 = -3;
  r.percent = 99.0;
  r.userBreak = 1;
  r.total = 12;
  r.levelStop = 4;
  r.score = 55.0f;
  r.reactionMin = 2.0f;
  r.reactionMax = 9.0f;
  r.workTime = 0.1;
  r.propsText = AnsiString("A=1;");
  r.Reset(45000.25);
  EXPECT_EQ(r.startStamp, 45000.25);
  EXPECT_EQ(r.workTime, 0.0);
  EXPECT_EQ(r.levelStart, 100);
  EXPECT_EQ(r.levelStop, 0);
  EXPECT_EQ(r.total, 0);
  EXPECT_EQ(r.score, 0.0f);
  EXPECT_EQ(r.reactionMin, 60.0f);
  EXPECT_EQ(r.reactionMax, 0.0f);
  // A cleared text holds a null pointer, not a pointer to an empty string.
  EXPECT_EQ(r.propsText.data(), nullptr);
  EXPECT_EQ(r.hostParam1, 7);
  EXPECT_EQ(r.hostParam2, -3);
  EXPECT_EQ(r.percent, 99.0);
  EXPECT_EQ(r.userBreak, 1);
}

// The pause summary's record: the closed blocks and the open block's answers folded into a copy
// of the training record, the time worked without the pauses; nothing of the engine changes.
TEST_F(EngineTest, TrainingSoFarFoldsTheClosedAndTheOpenBlock) {
  engine->startLevel = 2;
  engine->trainingRecord.levelStart = 2;
  engine->trainingRecord.levelStop = 3;
  Answer(true, 4, 0, 0, 2);
  Answer(false, 6, 0, 1, 2);
  engine->TallyBlock();
  // This answer is not tallied, so it forms the open block.
  Answer(true, 2, 0, 0, 3);
  engine->trainingStart = clock->now - 100 * kSecond;
  engine->pauseTotal = 30 * kSecond;
  const size_t logged = log.size();

  const TRN_RESULTS r = engine->TrainingSoFar();
  EXPECT_EQ(r.correct, 2);
  EXPECT_EQ(r.incorrect, 1);
  EXPECT_EQ(r.total, 3);
  EXPECT_EQ(r.retries, 1);
  EXPECT_EQ(r.levelStart, 2);
  EXPECT_EQ(r.levelStop, 3);
  // The minimum comes from the open block and the maximum from the closed one's wrong answer, so
  // both blocks must have been folded in.
  EXPECT_FLOAT_EQ(r.reactionMin, 2.0f);
  EXPECT_FLOAT_EQ(r.reactionMax, 6.0f);
  // 100 - 30 seconds: pauses are taken off here, unlike in the record that FinishResults fills.
  EXPECT_NEAR(r.workTime, 70 * kSecond, 1e-9);

  EXPECT_EQ(engine->blockList.size(), 1u);
  EXPECT_EQ(engine->answerList.size(), 1u);
  EXPECT_EQ(engine->trainingRecord.total, 0);
  EXPECT_EQ(engine->trainingRecord.workTime, 0.0);
  // Tallying a block writes a log line; this interim summary must not.
  EXPECT_EQ(log.size(), logged);
}

TEST_F(EngineTest, ClosingSummaryListsScreensTimeAndSettings) {
  for (int k = 0; k < 5; ++k) Answer(true);
  engine->TallyBlock();
  engine->trainingStart = clock->now - 64 * kSecond;
  engine->captureSettings = [] { return std::string("CkPoziom=1;"); };
  engine->FinishResults();
  // Ekranow is the number of answers. The captured settings already end in a semicolon, so none is
  // added before Script.
  EXPECT_EQ(engine->ClosingSummary(99.0, false),
            "Ekranow=5;CzasPracy=0:01:04;Percent=99;UsrBreak=0;Props=CkPoziom=1;Script=;");
  // The percentage and the break flag come from the arguments, so a second call on the same
  // finished record changes only those two.
  EXPECT_EQ(engine->ClosingSummary(0.0, true),
            "Ekranow=5;CzasPracy=0:01:04;Percent=0;UsrBreak=1;Props=CkPoziom=1;Script=;");
}

}  // namespace
