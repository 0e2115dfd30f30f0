// The form-only reader: what each strategy keeps of a task, and that its limits let a set whose
// form tells nothing pass and stop one whose form tells the answer.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "FormOnlyReader.h"
#include "base/Cp1250.h"

namespace {

using formreader::Kept;
using formreader::Level;
using formreader::Strategy;
using formreader::Task;

Task MakeTask(const char* expression, std::array<const char*, 4> options, int correct = 0) {
  Task task;
  task.expression = Utf8ToCp1250(expression);
  for (size_t i = 0; i < 4; ++i) task.options[i] = Utf8ToCp1250(options[i]);
  task.correct = correct;
  return task;
}

TEST(FormOnlyReader, EachStrategyKeepsWhatItCannotRuleOutByForm) {
  using V = std::vector<int>;
  const V all = {0, 1, 2, 3};
  // Lengths 15, 12, 16, 4: one echo, one sweeping word, one clearly short option.
  const Task cues =
      MakeTask("rzucić okiem", {"szybko spojrzeć", "rzucić piłką", "nigdy nie czytać", "jeść"});
  // Lengths 10, 26, 25, 10: one pair shares a word, the shortest is tied.
  const Task pair = MakeTask("mieć węża w kieszeni", {"być skąpym", "chować pieniądze w portfelu",
                                                      "chętnie wydawać pieniądze", "lubić koty"});
  // Every option repeats a stem of the expression, and two pairs share words: nothing to go by.
  const Task none =
      MakeTask("biały kruk", {"biały ptak", "czarny kruk", "kruk siedzi", "białe ściany"});
  const struct {
    Strategy strategy;
    V cues, pair, none;
  } rows[] = {
      {Strategy::Echo, {0, 2, 3}, all, all},  // keeping nothing keeps all four
      {Strategy::Absolute, {0, 1, 3}, all, all},
      {Strategy::Short, {0, 1, 2}, {1, 2, 3}, all},
      {Strategy::NotLongest, {0, 1, 3}, {0, 2, 3}, {0, 1, 2}},
      {Strategy::Longest, {2}, {1}, {3}},
      {Strategy::Shortest, {3}, {0, 3}, {0}},
      {Strategy::Pair, all, {1, 2}, all},
      {Strategy::Combined, {0}, {1, 2}, all},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(formreader::StrategyName(row.strategy));
    EXPECT_EQ(Kept(row.strategy, cues), row.cues);
    EXPECT_EQ(Kept(row.strategy, pair), row.pair);
    EXPECT_EQ(Kept(row.strategy, none), row.none);
  }
  // A task scores 1/|kept| when its correct option is kept.
  const std::vector<std::vector<int>> kept = {{0}, {1, 2}, {0, 1, 2, 3}, {3}};
  EXPECT_DOUBLE_EQ(formreader::Score(kept, {0, 2, 3, 0}, 0, 4), (1 + 0.5 + 0.25 + 0) / 4);
  EXPECT_DOUBLE_EQ(formreader::Score(kept, {0, 2, 3, 0}, 1, 3), (0.5 + 0.25) / 2);
}

// Ten levels of 24 tasks with the same four forms of option in every task: one repeats the
// expression, one is sweeping, one is clearly short, two share a word, and the lengths differ.
// `correctForm` says which form is correct in task k.
std::vector<Level> SyntheticSet(int (*correctForm)(int k)) {
  static const std::array<const char*, 4> kForms = {
      "trzymać coś w dłoni mocno",       // repeats "trzymać"
      "nigdy nikomu nie pomagać",        // sweeping
      "iść",                             // clearly short
      "pomagać komuś w trudnej chwili",  // shares "pomagać" with the second, the longest
  };
  std::vector<Level> levels(10);
  int k = 0;
  for (Level& level : levels) {
    for (int t = 0; t < 24; ++t, ++k) {
      // The forms stand in another order in every task, so that position tells nothing either.
      Task task;
      task.expression = Utf8ToCp1250("trzymać kogoś za słowo");
      std::array<int, 4> order = {0, 1, 2, 3};
      std::rotate(order.begin(), order.begin() + (k / 4) % 4, order.end());
      for (size_t place = 0; place < 4; ++place) {
        task.options[place] = Utf8ToCp1250(kForms[static_cast<size_t>(order[place])]);
        if (order[place] == correctForm(k)) task.correct = static_cast<int>(place);
      }
      level.push_back(task);
    }
  }
  return levels;
}

TEST(FormOnlyReader, ASetWhoseFormTellsNothingPassesAndOneWhoseFormTellsFails) {
  // Every form is correct equally often: each strategy scores exactly what chance gives.
  const formreader::Report balanced =
      formreader::Read(SyntheticSet([](int k) { return k % 4; }), 2000, 7);
  std::cout << formreader::Format("balanced synthetic set", balanced);
  EXPECT_FALSE(balanced.set.TooHigh());
  for (const auto& row : balanced.levels) {
    EXPECT_FALSE(row.TooHigh());
    for (const double score : row.scores) EXPECT_DOUBLE_EQ(score, 0.25);
  }
  // Chance leaves room above a quarter, more in a level of 24 tasks than in the whole set.
  EXPECT_GT(balanced.set.limit, 0.25);
  EXPECT_LT(balanced.set.limit, balanced.levels[0].limit);

  // The correct option is the pair member that is neither sweeping nor the longest half the
  // time: ruling out by form then finds it far more often than chance.
  const formreader::Report told =
      formreader::Read(SyntheticSet([](int k) { return k % 2 == 0 ? 3 : (k / 2) % 4; }), 2000, 7);
  std::cout << formreader::Format("synthetic set whose form tells", told);
  EXPECT_TRUE(told.set.TooHigh());
  EXPECT_GT(told.set.scores[static_cast<size_t>(Strategy::Combined)], told.set.limit);
}

}  // namespace
