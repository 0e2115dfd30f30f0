// The random generator, the exercise state and the drawing of tasks: no repetition inside a
// material level, the two task categories, the block boundaries, the answer placement, the
// diagnostic summary, and levels that cannot give the task that is asked of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "material/Random.h"
#include "ui/SysUtils.h"

namespace {

using enginetest::EngineTest;
using enginetest::SyntheticLevel;

TEST(Generator, GivesTheRuntimeLibrarySequence) {
  CRandom random;
  random.Seed(1);
  const std::vector<int32_t> fromOne = {346, 130, 10982, 1090, 11656};
  for (int32_t expected : fromOne) EXPECT_EQ(random.Next(), expected);

  // Seeding from a count of seconds draws once before the first value is handed out.
  random.Randomize(12345);
  const std::vector<int32_t> fromSeconds = {24996, 10921, 23577, 19316, 10386};
  for (int32_t expected : fromSeconds) EXPECT_EQ(random.Next(), expected);

  // Seeding again restarts the sequence, so Below can be checked against the first two values
  // above: 346 % 5 is 1 and 130 % 7 is 4. A bound of 0 has no remainder to take and must give 0.
  random.Seed(1);
  EXPECT_EQ(random.Below(5), 346 % 5);
  EXPECT_EQ(random.Below(7), 130 % 7);
  EXPECT_EQ(random.Below(0), 0);
}

TEST(Generator, SeedsFromThePlatformClock) {
  // The fake clock has to be in place before RandomizeFromClock reads the time; with the real one
  // the three values would change from run to run.
  enginetest::ScopedClock clock;
  clock->now = 25569.5;  // 1 January 1970, 12:00: 43200 seconds
  CRandom random;
  random.RandomizeFromClock();
  EXPECT_EQ(random.Next(), 22702);
  EXPECT_EQ(random.Next(), 22046);
  EXPECT_EQ(random.Next(), 14565);
}

// Spoils a choice of fields first, so that a value found afterwards comes from Reset and not from
// the constructor.
TEST(ExerciseState, ResetGivesTheStartingValues) {
  enginetest::ScopedClock clock;
  CCwiczenie state;
  state.pairExpressions[0] = "kept";
  state.cursorColumn = 0;
  state.drawnIndex = 7;
  state.cellState[1][2] = 1;
  state.answers[3] = "x";
  state.state = 5;
  // Moves the clock on by a day after construction, so shownAt can match only if Reset reads the
  // time afresh.
  clock->now += 1.0;
  state.Reset();
  EXPECT_EQ(state.cursorColumn, 2);
  EXPECT_EQ(state.cursorRow, 0);
  EXPECT_EQ(state.drawnIndex, -1);
  EXPECT_EQ(state.pairCount, 4);
  EXPECT_EQ(state.cellState[1][2], kCellUnused);
  EXPECT_EQ(state.answers[3], "");
  EXPECT_EQ(state.state, 0);
  EXPECT_EQ(state.pairDrawnIndex[2], -1);
  EXPECT_DOUBLE_EQ(state.shownAt, clock->now);
  EXPECT_EQ(state.pairExpressions[0], "kept");  // only the pairs drawing writes it
}

// Training levels run over the material twice: with n = 3, levels 0 to 2 are four-options tasks
// from material levels 0 to 2, and levels 3 to 5 are four-pairs tasks from the same three. Level 4
// is thus four pairs from material level 4 - 3 = 1.
class Drawing : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // n = 3: level 0 has 5 tasks, level 1 has 9, level 2 has 4.
    Load(SyntheticLevel(0, 5) + SyntheticLevel(1, 9) + SyntheticLevel(2, 4));
    engine->props.level = 0;
    // A fixed seed makes each test draw the same tasks on each run; several expectations below
    // rely on the first draw being task 1.
    engine->random.Seed(1);
    engine->BeginTraining();
  }

  static int IndexOf(const std::string& text) { return std::stoi(text.substr(text.find('_') + 1)); }
};

// The task index is the value modulo the level's size: 346 % 5 = 1, 130 % 5 = 0, 10982 % 5 = 2.
// The test stops at three because the next value, 1090, gives 0 again, a task already used.
TEST_F(Drawing, FollowsTheSeededGenerator) {
  // From seed 1 the values are 346, 130, 10982: tasks 1, 0 and 2 of five.
  const std::vector<int> expected = {1, 0, 2};
  for (int index : expected) {
    engine->NextTask(0);
    EXPECT_EQ(engine->exercise.drawnIndex, index);
  }
}

TEST_F(Drawing, FourOptionsTaskCopiesTheLineAndMarksTheBoard) {
  engine->NextTask(0);
  const CCwiczenie& s = engine->exercise;
  const std::string id = "0_" + std::to_string(s.drawnIndex);
  EXPECT_EQ(s.expression, "w" + id);
  // The options keep the order of the material line, with the correct one second; mixing them is
  // left to PlaceAnswers.
  const std::array<std::string, 4> options = {"a" + id, "c" + id, "b" + id, "d" + id};
  EXPECT_EQ(s.answers, options);
  EXPECT_EQ(s.correctText, "c" + id);
  EXPECT_EQ(s.fieldCount, 4);
  EXPECT_EQ(s.optionCount, 4);
  // The first index is the column and the second the row, so each inner list is one column from
  // top to bottom. The 2 heads the last column, where Reset puts the cursor (column 2, row 0).
  const int32_t board[3][4] = {{-1, -1, -2, -2}, {-2, -2, -2, -2}, {2, 1, 1, 1}};
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_EQ(s.cellState[c][r], board[c][r]) << c << "," << r;
  }
  EXPECT_FALSE(engine->IsPairsTask());
}

TEST_F(Drawing, FiveTaskLevelGivesFiveDifferentTasksThenClosesTheBlock) {
  std::set<int> drawn;
  for (int k = 0; k < 5; ++k) {
    engine->NextTask(0);
    drawn.insert(engine->exercise.drawnIndex);
    Answer(k < 3);  // 3 of 5: 60 %, the level stays
  }
  EXPECT_EQ(drawn.size(), 5u);
  EXPECT_TRUE(engine->blockList.empty());

  engine->NextTask(0);  // the level is exhausted: the block closes, then a fresh draw
  // NextTask closes a used-up block before it draws, so one call both records the five answers and
  // clears the used marks. Used(0) then holds just the newly drawn task.
  ASSERT_EQ(engine->blockList.size(), 1u);
  EXPECT_EQ(engine->blockList[0].total, 5);
  EXPECT_EQ(engine->levelChangeCode, 'C');
  EXPECT_EQ(engine->bank.Used(0).size(), 1u);
  EXPECT_EQ(engine->exercise.state, 0);
}

// Each pairs task uses up four material tasks, so nine give two tasks (8 used) and leave one over.
// One is too few for a third, so the third call closes the block.
TEST_F(Drawing, NineTaskLevelGivesTwoFourPairsTasksPerBlock) {
  engine->props.level = 4;  // shown 5: four pairs from material level 1
  EXPECT_TRUE(engine->IsPairsTask());
  std::set<int> drawn;
  for (int k = 0; k < 2; ++k) {
    engine->NextTask(4);
    const CCwiczenie& s = engine->exercise;
    for (size_t j = 0; j < 4; ++j) {
      const int index = s.pairDrawnIndex[j];
      drawn.insert(index);
      const std::string id = "1_" + std::to_string(index);
      EXPECT_EQ(s.pairExpressions[j], "w" + id);
      EXPECT_EQ(s.pairAnswers[j], "c" + id);
      EXPECT_EQ(s.answers[j], "c" + id);
      EXPECT_EQ(s.cellState[0][j], kCellFixedText);
      EXPECT_EQ(s.cellState[1][j], kCellEmptyPlace);
      EXPECT_EQ(s.cellState[2][j], j == 0 ? kCellCursorAnswer : kCellMovableAnswer);
    }
    EXPECT_EQ(s.fieldCount, 4);
    // A pairs task keeps its four indexes in pairDrawnIndex, and the single drawnIndex stays at
    // -1.
    EXPECT_EQ(s.drawnIndex, -1);
    Answer(true, 3, 0, 0, 5);
  }
  EXPECT_EQ(drawn.size(), 8u);
  EXPECT_EQ(engine->bank.RemainingCount(1), 1);  // one task is never shown in this block
  EXPECT_TRUE(engine->blockList.empty());

  engine->NextTask(4);
  EXPECT_EQ(engine->blockList.size(), 1u);
  EXPECT_EQ(engine->levelChangeCode, 'N');
  EXPECT_EQ(engine->props.level, 5);  // the next block comes from material level 2
}

// Level 5 alone would mean four pairs from material level 2. With exerciseMaterial set,
// materialLevel and category decide instead, which the four-options task from level 0 shows.
TEST_F(Drawing, ExerciseMaterialChoosesLevelAndCategoryWhateverTheLevelSays) {
  engine->props.exerciseMaterial = 1;
  engine->props.level = 5;
  engine->props.materialLevel = 0;
  engine->props.category = 0;
  EXPECT_FALSE(engine->IsPairsTask());
  engine->NextTask(0);
  EXPECT_EQ(engine->exercise.expression.substr(0, 3), "w0_");

  engine->props.materialLevel = 2;
  engine->props.category = 1;
  EXPECT_TRUE(engine->IsPairsTask());
  engine->NextTask(2);
  std::set<int> drawn(engine->exercise.pairDrawnIndex.begin(),
                      engine->exercise.pairDrawnIndex.end());
  // Level 2 holds exactly four tasks, so one pairs task must take them all, in whatever order they
  // are drawn.
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(engine->exercise.pairExpressions[0].substr(0, 3), "w2_");
}

TEST_F(Drawing, PlacesTheAnswersInEveryOrderWithoutTouchingTheCorrectText) {
  engine->NextTask(0);
  // Spaces around one option show that the placed texts come out trimmed; the sorted list to
  // compare with is trimmed for the same reason.
  engine->exercise.answers[2] = "  " + engine->exercise.answers[2] + " ";
  const std::string correct = engine->exercise.correctText;
  std::vector<std::string> sorted;
  for (const std::string& a : engine->exercise.answers) sorted.push_back(Trim(a));
  std::sort(sorted.begin(), sorted.end());

  std::set<std::array<std::string, 4>> orders;
  for (int k = 0; k < 2000; ++k) {
    const std::array<std::string, 4> shown = engine->PlaceAnswers();
    std::vector<std::string> check(shown.begin(), shown.end());
    std::sort(check.begin(), check.end());
    // Comparing sorted copies ignores the order but still catches an option lost or shown twice.
    ASSERT_EQ(check, sorted);
    orders.insert(shown);
  }
  // Four different texts have 4! = 24 orders, and 2000 placements are ample to meet each of them.
  EXPECT_EQ(orders.size(), 24u);
  EXPECT_EQ(engine->exercise.correctText, correct);

  engine->exercise.fieldCount = 0;
  EXPECT_EQ(engine->PlaceAnswers(), (std::array<std::string, 4>{}));
}

TEST_F(Drawing, DiagnosticSummaryDescribesTheDrawingState) {
  engine->NextTask(0);  // task 1 of level 0 (from seed 1)
  CDiagnosticLabels labels;
  labels.fontSize = 24;
  labels.answerTexts = {"a", "b", "c", "d"};
  labels.lefts = {10, 20, 30, 40};
  labels.widths = {100, 200, 300, 400};
  // The summary counts from 1 where the engine counts from 0, so drawn index 1 appears as 2, while
  // the x in the second place of "-x---" marks the same task as used. One draw from five leaves "4
  // / 5". The _w suffix on the last piece applies to the whole joined literal.
  const std::string expected =
      "Poziom mat. \t\t= \t1"
      "\nMateriał zbiorczy \t\t= \t[x]"
      "\nPoziom \t\t\t= \t1"
      "\nMateriał ćwicz. \t\t= \t[-]"
      "\nKategoria \t\t= \tMateriał zbiorczy"
      "\nNr ćwicz. \t\t= \t2"
      "\nZost./Wsz. \t\t= \t4 / 5"
      "\nWylosowane \t\t= \t-x---"
      "\nPrawidłowe \t\t= \t<c0_1>"
      "\nFontSize \t\t\t= \t24"
      "\nOdpowiedzi \t\t= \ta\n\t\t\t\tb\n\t\t\t\tc\n\t\t\t\td"
      "\nFieldStatus \t\t= \t-1\t-1\t-2\t-2\n\t\t\t\t-2\t-2\t-2\t-2\n\t\t\t\t2\t1\t1\t1"
      "\nSzerokosci \t\t= \t10/100\t20/200\t30/300\t40/400"_w;
  EXPECT_EQ(expected, engine->DiagnosticSummary(labels));

  // No new task is drawn here: the summary follows the properties as they are at the call, so
  // material level 2 is shown as 3 at once.
  engine->props.exerciseMaterial = 1;
  engine->props.category = 1;
  engine->props.materialLevel = 2;
  const std::string text = engine->DiagnosticSummary(labels);
  EXPECT_EQ(text.substr(0, text.find('\n')), "Poziom mat. \t\t= \t3");
  EXPECT_NE(text.find("Kategoria \t\t= \tCztery pary: wyrażenie i odpowiedź\n"_w),
            std::string::npos);
  EXPECT_NE(text.find("Materiał ćwicz. \t\t= \t[x]"_w), std::string::npos);
}

// Levels that cannot give the task asked of them end the training instead of dividing by zero
// or drawing for ever.
class ShortMaterial : public EngineTest {
 protected:
  // The middle level has a heading and no tasks, so it exists in the bank but has nothing to draw.
  void SetUp() override {
    EngineTest::SetUp();
    // n = 3: level 0 has 3 tasks, level 1 none, level 2 has 6.
    Load(SyntheticLevel(0, 3) + "POZIOM 2\n" + SyntheticLevel(2, 6));
    engine->BeginTraining();
  }

  void ExpectEnded() {
    EXPECT_EQ(window.endMessages, std::vector<std::string>{"KONIEC TRENINGU"});
    EXPECT_EQ(engine->exercise.state, training_state::kEnding);
    EXPECT_EQ(engine->exercise.countdown, training_state::kMessageTicks);
  }
};

// An empty level must not pass for a used-up block: with no answers there is no percentage to
// judge, so the level, the change code and the block list all stay as they were.
TEST_F(ShortMaterial, LevelWithoutTasksEndsTheTrainingWithoutJudgingTheLevel) {
  engine->props.level = 1;
  engine->NextTask(1);
  ExpectEnded();
  EXPECT_EQ(engine->props.level, 1);  // no block was evaluated
  EXPECT_EQ(engine->levelChangeCode, 0);
  EXPECT_TRUE(engine->blockList.empty());
}

TEST_F(ShortMaterial, FourPairsFromFewerThanFourTasksEndTheTraining) {
  engine->props.level = 3;  // four pairs from material level 0, which has 3 tasks
  engine->NextTask(3);
  ExpectEnded();
  // The shortage is noticed before anything is drawn. Taking three tasks first would leave them
  // marked as used and the search for a fourth without an end.
  EXPECT_EQ(engine->bank.UsedCount(0), 0);
}

// The finished block is still recorded and moves the level from 0 to 1; only the draw that follows
// in the same call finds nothing and ends the training.
TEST_F(ShortMaterial, MovingIntoAnEmptyLevelEndsTheTrainingAfterTheBlock) {
  engine->props.level = 0;
  for (int k = 0; k < 3; ++k) {
    engine->NextTask(0);
    Answer(true);
  }
  EXPECT_TRUE(window.endMessages.empty());
  engine->NextTask(0);  // 100 %: up to level 1, which has nothing to draw
  EXPECT_EQ(engine->props.level, 1);
  EXPECT_EQ(engine->blockList.size(), 1u);
  ExpectEnded();
}

TEST_F(ShortMaterial, ExerciseMaterialOutsideTheBankEndsTheTraining) {
  engine->props.exerciseMaterial = 1;
  // The bank has levels 0 to 2, so 7 must be turned down before it is used as an index.
  engine->props.materialLevel = 7;
  engine->NextTask(7);
  ExpectEnded();
}

TEST_F(EngineTest, TasksBeyondTheGeneratorsReachAreNeverWaitedFor) {
  // 40000 tasks, but the generator's values stop at 32767: the block ends after the 32768
  // reachable ones.
  engine->bank.AddLevel(CPoziom{});
  CZestaw task;
  task.optionCount = 4;
  task.fieldCount = 4;
  for (int k = 0; k < 40000; ++k) engine->bank.AddTask(0, task);
  // The tasks went straight into the bank instead of through Load, so the test sets the level
  // limits itself.
  engine->levelLimit[0] = 2;
  engine->levelLimit[1] = 1;
  engine->levelLimit[2] = 1;
  engine->props.level = 0;
  engine->random.Seed(7);
  engine->BeginTraining();
  int highest = 0;
  for (int k = 0; k < 32768; ++k) {
    engine->NextTask(0);
    highest = std::max(highest, engine->exercise.drawnIndex);
  }
  // The indexes 0 to 32767 are all used now, and the other 40000 - 32768 = 7232 can never come up.
  // Waiting for them would keep the next call drawing for ever.
  EXPECT_EQ(engine->bank.UsedCount(0), 32768);
  EXPECT_EQ(highest, 32767);
  EXPECT_TRUE(window.endMessages.empty());
  engine->NextTask(0);  // no answers: 0 %, the lowest level cannot go down
  EXPECT_EQ(window.endMessages.size(), 1u);
  EXPECT_EQ(engine->levelChangeCode, 'P');
}

}  // namespace
