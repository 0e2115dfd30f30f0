#pragma once
// A reader who knows no Polish idioms and answers by the form of the options alone. Each strategy
// keeps the options it cannot rule out by form and guesses among them: a task scores 1/|kept|
// when the correct option is kept, 0 otherwise (a strategy that keeps nothing keeps all four).
// A material that measures understanding gives no strategy more than chance can explain. The
// limit comes from the same strategies on the same tasks with the correct option placed at
// random: the 99th percentile, over many such placements, of the best strategy's score.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formreader {

// One task as the reader sees it (Windows-1250 texts) and where its correct option is.
struct Task {
  std::string expression;
  std::array<std::string, 4> options;
  int correct = 0;
};
using Level = std::vector<Task>;

enum class Strategy {
  Echo,        // rules out options repeating a content word or stem of the expression
  Absolute,    // rules out options with absolute or sweeping words
  Short,       // rules out the shortest option when it is under 0.8 of the others' mean length
  NotLongest,  // rules out the longest option (when one is the longest alone)
  Longest,     // keeps the longest options
  Shortest,    // keeps the shortest options
  Pair,        // where exactly one pair of options shares a content stem, keeps that pair
  Combined,    // Echo, Absolute, Short and Pair in turn, each while it leaves something
};
constexpr std::array<Strategy, 8> kStrategies = {
    Strategy::Echo,    Strategy::Absolute, Strategy::Short, Strategy::NotLongest,
    Strategy::Longest, Strategy::Shortest, Strategy::Pair,  Strategy::Combined};
const char* StrategyName(Strategy strategy);

// The options (0..3, ascending) the strategy keeps for the task; never empty.
std::vector<int> Kept(Strategy strategy, const Task& task);

// The mean score of the tasks when the correct options are at `correct` (one per task).
double Score(const std::vector<std::vector<int>>& kept, const std::vector<int>& correct,
             size_t begin, size_t end);

struct Row {
  std::array<double, kStrategies.size()> scores = {};  // in the order of kStrategies
  double limit = 0;                                    // what chance explains
  bool TooHigh() const;
};

struct Report {
  std::vector<Row> levels;
  Row set;
};

// Reads the levels, and calibrates the limits with `placements` random placements of the
// correct options drawn from a generator seeded with `seed`.
Report Read(const std::vector<Level>& levels, int placements, uint32_t seed);

// The report as a table of percentages, one row per level and one for the set.
std::string Format(const std::string& title, const Report& report);

}  // namespace formreader
