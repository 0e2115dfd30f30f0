// The level progression: block evaluation by the two thresholds, the level written back into
// the settings panel, the end of the training when the level cannot move, and the training
// start and results reset.

#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"

namespace {

using enginetest::EngineTest;
using enginetest::SyntheticLevel;

class Progression : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Load(SyntheticLevel(0, 10) + SyntheticLevel(1, 10) + SyntheticLevel(2, 10));  // n = 3
    engine->random.Seed(3);
  }

  int32_t Current() const {
    return engine->props.exerciseMaterial ? engine->props.materialLevel : engine->props.level;
  }
  // Starts a training at the level in force: the first task goes on the board.
  void Start() {
    engine->BeginTraining();
    engine->NextTask(Current());
  }
  // Answers the task on the board and the rest of its block, `correct` of them right; the
  // last NextTask closes the block and draws the next one's first task. Returns the level.
  int32_t Block(int correct) {
    const int tasks = engine->IsPairsTask() ? 2 : 10;
    for (int k = 0; k < tasks; ++k) {
      Answer(k < correct);
      engine->NextTask(Current());
    }
    return engine->props.level;
  }
};

TEST_F(Progression, WorkedSequenceOfAWholeTraining) {
  engine->SetPropertiesFromForm();  // EPoziom shows 2
  Start();
  ASSERT_EQ(engine->props.level, 1);

  EXPECT_EQ(Block(8), 2);  // 80 % > 79
  EXPECT_EQ(engine->levelChangeCode, 'N');
  EXPECT_EQ(panel.edits["EPoziom"], "3");
  EXPECT_EQ(panel.upDowns["UDPoziom"], 3);

  EXPECT_EQ(Block(5), 1);  // 50 % < 60
  EXPECT_EQ(engine->levelChangeCode, 'P');
  EXPECT_EQ(panel.edits["EPoziom"], "2");

  engine->props.level = 5;  // shown 6: four pairs from material level 2, the highest level
  Start();
  EXPECT_TRUE(window.endMessages.empty());
  EXPECT_EQ(Block(2), 5);
  EXPECT_EQ(engine->levelChangeCode, 'N');
  EXPECT_EQ(window.endMessages, std::vector<std::string>{"KONIEC TRENINGU"});
  EXPECT_EQ(engine->exercise.state, training_state::kEnding);
  EXPECT_EQ(engine->exercise.countdown, training_state::kMessageTicks);
  EXPECT_EQ(engine->blockList.size(), 3u);
}

TEST_F(Progression, ThresholdsDecideByTheShareOfCorrectAnswersOnly) {
  const struct {
    int upper, lower, correct, total;
    uint8_t code;
    int32_t level;  // starting from level 2
  } cases[] = {
      {80, 60, 3, 4, 'C', 2},      // 75 %
      {80, 60, 6, 10, 'C', 2},     // exactly the lower threshold keeps the level
      {80, 80, 159, 200, 'N', 3},  // 79.5 % is above 80 - 1
      {80, 80, 79, 100, 'P', 1},   // 79 % is below 80
      {80, 60, 4, 4, 'N', 3},     {80, 60, 0, 0, 'P', 1},  // no answers count as 0 %
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.correct) + " of " + std::to_string(c.total));
    engine->props.level = 2;
    engine->props.upperPercent = c.upper;
    engine->props.lowerPercent = c.lower;
    engine->answerList.clear();
    for (int k = 0; k < c.total; ++k) Answer(k < c.correct, 1, k % 2, 2);
    EXPECT_TRUE(engine->EvaluateBlock());
    EXPECT_EQ(engine->levelChangeCode, c.code);
    EXPECT_EQ(engine->props.level, c.level);
    EXPECT_TRUE(engine->answerList.empty());
  }
}

TEST_F(Progression, LevelThatCannotMoveEndsTheTraining) {
  // Collective material at the lowest level, a block of 0 %.
  engine->props.level = 0;
  Answer(false);
  EXPECT_EQ(engine->CloseBlock(), 0);
  EXPECT_EQ(engine->levelChangeCode, 'P');
  EXPECT_EQ(window.endMessages.size(), 1u);
  EXPECT_EQ(engine->exercise.state, training_state::kEnding);
  EXPECT_EQ(panel.edits["EPoziom"], "2");  // untouched
}

TEST_F(EngineTest, ExerciseMaterialStopsAtItsHighestMaterialLevel) {
  Load(SyntheticLevel(0, 4) + SyntheticLevel(1, 4) + SyntheticLevel(2, 4) + SyntheticLevel(3, 4));
  engine->props.exerciseMaterial = 1;
  engine->props.materialLevel = 3;
  engine->props.level = 0;
  Answer(true);
  EXPECT_EQ(engine->CloseBlock(), 3);
  EXPECT_EQ(engine->props.materialLevel, 3);
  EXPECT_EQ(window.endMessages.size(), 1u);

  engine->props.materialLevel = 1;
  Answer(true);
  EXPECT_EQ(engine->CloseBlock(), 2);
  EXPECT_EQ(panel.edits["EPoziomMaterial"], "3");
  EXPECT_EQ(panel.upDowns["UDPoziomMaterial"], 3);
  EXPECT_EQ(engine->props.level, 0);
  EXPECT_EQ(panel.upDowns.count("UDPoziom"), 0u);
}

TEST_F(Progression, ClosingABlockShowsTheTempoInForce) {
  engine->props.level = 2;
  engine->props.tempo = 3;
  Answer(true);
  Answer(false);
  Answer(true);
  int correct = 0;
  int wrong = 0;
  engine->CountAnswers(correct, wrong);
  EXPECT_EQ(correct, 2);
  EXPECT_EQ(wrong, 1);
  EXPECT_EQ(engine->CloseBlock(), 2);  // 67 %: between the thresholds
  EXPECT_EQ(panel.items["CBSzybkosc"], 2);
  engine->CountAnswers(correct, wrong);
  EXPECT_EQ(correct + wrong, 0);
}

TEST_F(Progression, NextTrainingStartsAtTheLevelTheLastOneReached) {
  engine->SetPropertiesFromForm();
  Start();
  Block(10);
  EXPECT_EQ(engine->props.level, 2);
  engine->TallyBlock();
  engine->FinishResults();

  engine->props.level = 0;
  engine->SetPropertiesFromForm();
  EXPECT_EQ(engine->props.level, 2);
}

TEST_F(Progression, TrainingStartClearsTheDrawnListsAndTheState) {
  engine->props.level = 0;
  engine->NextTask(0);
  engine->levelChangeCode = 'N';
  engine->pauseTotal = 0.5;
  clock->now += 0.25;
  engine->BeginTraining();
  EXPECT_EQ(engine->bank.RemainingCount(0), 10);
  EXPECT_EQ(engine->exercise.drawnIndex, -1);
  EXPECT_EQ(engine->levelChangeCode, 0);
  EXPECT_EQ(engine->pauseTotal, 0.0);
  EXPECT_DOUBLE_EQ(engine->trainingStart, clock->now);

  engine->blockList.emplace_back();
  engine->trainingRecord.total = 4;
  engine->ResetResults();
  EXPECT_TRUE(engine->blockList.empty());
  EXPECT_EQ(engine->trainingRecord.total, 0);
  EXPECT_DOUBLE_EQ(engine->trainingRecord.startStamp, clock->now);
}

}  // namespace
