// Tasks a host asks to bring back: drawn first within their material level, once in the
// training, marked in the journal; every other draw, and any draw of a training without such a
// list, the generator's as before.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "material/TaskIdentity.h"

namespace {

using enginetest::EngineTest;
using enginetest::SyntheticLevel;

// The identity of task `index` of a synthetic level (its expression is "w<level>_<index>").
std::string Id(int level, int index) {
  return TaskIdentity("w" + std::to_string(level) + "_" + std::to_string(index));
}

class RepeatTasks : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // n = 3: level 0 has 5 tasks, level 1 has 9, level 2 has 4.
    Load(SyntheticLevel(0, 5) + SyntheticLevel(1, 9) + SyntheticLevel(2, 4));
  }

  // A training from seed 1 at difficulty level `level`: `draws` tasks, each recorded (three of
  // every five right, so that a block of level 0 keeps the level). For each draw, the drawn
  // indices (one, or four for four pairs) and whether the journal marks each as brought back.
  struct Draw {
    std::vector<int> indices;
    std::vector<bool> repeated;
  };
  std::vector<Draw> Train(int level, int draws) {
    engine->props.level = level;
    engine->blockList.clear();
    engine->random.Seed(1);
    engine->BeginTraining();
    for (int k = 0; k < draws; ++k) {
      engine->NextTask(level);
      CWyniki answer;
      answer.correct = k % 5 < 3 ? 1 : 0;
      answer.taskLevel = level + 1;
      engine->RecordAnswer(answer);
    }
    std::vector<Draw> result;
    for (const CAnswerEntry& entry : engine->journal.Entries()) {
      Draw draw;
      for (const CJournalTask& task : entry.tasks) {
        draw.indices.push_back(task.index);
        draw.repeated.push_back(task.repeated);
      }
      result.push_back(draw);
    }
    return result;
  }

  static std::vector<int> Firsts(const std::vector<Draw>& draws) {
    std::vector<int> indices;
    indices.reserve(draws.size());
    for (const Draw& d : draws) indices.push_back(d.indices.front());
    return indices;
  }
};

TEST_F(RepeatTasks, ComeFirstInTheirLevelOnceAndTheRestAsTheGeneratorDrawsThem) {
  const std::vector<int> plain = Firsts(Train(0, 10));

  EXPECT_EQ(engine->SetRepeatTasks({Id(0, 3), Id(0, 1), Id(0, 3), "000000000000"}), 3);
  const std::vector<Draw> draws = Train(0, 10);
  const std::vector<int> brought = Firsts(draws);
  ASSERT_EQ(brought.size(), 10u);
  // The first block: tasks 3 and 1 in the host's order, then the other three, each once.
  EXPECT_EQ(brought[0], 3);
  EXPECT_EQ(brought[1], 1);
  EXPECT_EQ(std::set<int>(brought.begin(), brought.begin() + 5), (std::set<int>{0, 1, 2, 3, 4}));
  // Only those two are marked, and the second block of the level brings nothing back again.
  for (size_t k = 0; k < draws.size(); ++k)
    EXPECT_EQ(draws[k].repeated.front(), k < 2) << "draw " << k;
  EXPECT_EQ(engine->blockList.size(), 1u) << "the second block is of the same level";

  // The list served one training: the next one from the same seed draws as without it.
  EXPECT_EQ(Firsts(Train(0, 10)), plain);
}

TEST_F(RepeatTasks, AListThatNamesNothingOfTheLevelsDrawnChangesNoDraw) {
  const std::vector<int> plain = Firsts(Train(0, 10));
  ASSERT_EQ(engine->blockList.size(), 1u);
  const struct {
    const char* what;
    std::vector<std::string> list;
    int known;
  } cases[] = {
      {"an empty list", {}, 0},
      {"identities of no task", {"000000000000", "", "w0_1", Id(0, 1) + "x"}, 0},
      {"tasks of the levels the training does not reach", {Id(2, 0), Id(1, 4)}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine->SetRepeatTasks(c.list), c.known);
    const std::vector<Draw> draws = Train(0, 10);
    EXPECT_EQ(Firsts(draws), plain);
    for (const Draw& d : draws) EXPECT_FALSE(d.repeated.front());
  }
}

TEST_F(RepeatTasks, FillTheFirstFourPairsTasksOfTheirLevel) {
  // Level 4 (shown 5) is four pairs from material level 1, nine tasks: two pairs tasks a block.
  engine->SetRepeatTasks({Id(1, 8), Id(0, 2), Id(1, 2), Id(1, 5), Id(1, 0), Id(1, 7)});
  const std::vector<Draw> draws = Train(4, 2);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].indices, (std::vector<int>{8, 2, 5, 0}));
  EXPECT_EQ(draws[0].repeated, (std::vector<bool>{true, true, true, true}));
  ASSERT_EQ(draws[1].indices.size(), 4u);
  EXPECT_EQ(draws[1].indices[0], 7);
  EXPECT_EQ(draws[1].repeated, (std::vector<bool>{true, false, false, false}));
  std::set<int> all(draws[0].indices.begin(), draws[0].indices.end());
  all.insert(draws[1].indices.begin(), draws[1].indices.end());
  EXPECT_EQ(all.size(), 8u) << "no task twice in a block";
  // The board shows the tasks as drawn, row by row.
  EXPECT_EQ(engine->exercise.pairDrawnIndex[0], 7);
}

}  // namespace
