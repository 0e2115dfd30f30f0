#include "FormOnlyReader.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "MaterialWords.h"

namespace formreader {

namespace {

using materialwords::IsAbsolute;
using materialwords::SharedStems;

const std::vector<int> kAll = {0, 1, 2, 3};

std::array<size_t, 4> Lengths(const Task& task) {
  std::array<size_t, 4> lengths = {};
  for (size_t i = 0; i < 4; ++i) lengths[i] = task.options[i].size();  // one byte a letter
  return lengths;
}

template <typename Keep>
std::vector<int> Where(Keep keep) {
  std::vector<int> kept;
  for (int i = 0; i < 4; ++i) {
    if (keep(i)) kept.push_back(i);
  }
  return kept;
}

std::vector<int> Raw(Strategy strategy, const Task& task) {
  const std::array<size_t, 4> lengths = Lengths(task);
  const size_t longest = *std::max_element(lengths.begin(), lengths.end());
  const size_t shortest = *std::min_element(lengths.begin(), lengths.end());
  const auto option = [&](int i) -> const std::string& {
    return task.options[static_cast<size_t>(i)];
  };
  const auto length = [&](int i) { return lengths[static_cast<size_t>(i)]; };
  switch (strategy) {
    case Strategy::Echo:
      return Where([&](int i) { return SharedStems(task.expression, option(i)).empty(); });
    case Strategy::Absolute:
      return Where([&](int i) { return !IsAbsolute(option(i)); });
    case Strategy::Short: {
      const auto first =
          static_cast<int>(std::min_element(lengths.begin(), lengths.end()) - lengths.begin());
      const double others =
          static_cast<double>(lengths[0] + lengths[1] + lengths[2] + lengths[3] - length(first)) /
          3.0;
      if (static_cast<double>(length(first)) < 0.8 * others) {
        return Where([&](int i) { return i != first; });
      }
      return kAll;
    }
    case Strategy::NotLongest:
      if (std::count(lengths.begin(), lengths.end(), longest) == 1) {
        return Where([&](int i) { return length(i) != longest; });
      }
      return kAll;
    case Strategy::Longest:
      return Where([&](int i) { return length(i) == longest; });
    case Strategy::Shortest:
      return Where([&](int i) { return length(i) == shortest; });
    case Strategy::Pair: {
      std::vector<int> pair;
      int pairs = 0;
      for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
          if (SharedStems(option(a), option(b)).empty()) continue;
          ++pairs;
          pair = {a, b};
        }
      }
      return pairs == 1 ? pair : kAll;
    }
    case Strategy::Combined: {
      std::vector<int> kept = kAll;
      for (const Strategy step :
           {Strategy::Echo, Strategy::Absolute, Strategy::Short, Strategy::Pair}) {
        const std::vector<int> ruled = Raw(step, task);
        std::vector<int> left;
        std::set_intersection(kept.begin(), kept.end(), ruled.begin(), ruled.end(),
                              std::back_inserter(left));
        if (!left.empty()) kept = left;
      }
      return kept;
    }
  }
  return kAll;
}

std::string Percent(double value) {
  char text[16];
  std::snprintf(text, sizeof text, "%5.1f%%", value * 100.0);
  return text;
}

}  // namespace

const char* StrategyName(Strategy strategy) {
  switch (strategy) {
    case Strategy::Echo:
      return "echo";
    case Strategy::Absolute:
      return "absolute";
    case Strategy::Short:
      return "short";
    case Strategy::NotLongest:
      return "not-longest";
    case Strategy::Longest:
      return "longest";
    case Strategy::Shortest:
      return "shortest";
    case Strategy::Pair:
      return "pair";
    case Strategy::Combined:
      return "combined";
  }
  return "?";
}

std::vector<int> Kept(Strategy strategy, const Task& task) {
  std::vector<int> kept = Raw(strategy, task);
  return kept.empty() ? kAll : kept;
}

double Score(const std::vector<std::vector<int>>& kept, const std::vector<int>& correct,
             size_t begin, size_t end) {
  if (end <= begin) return 0;
  double total = 0;
  for (size_t t = begin; t < end; ++t) {
    const std::vector<int>& options = kept[t];
    if (std::find(options.begin(), options.end(), correct[t]) != options.end()) {
      total += 1.0 / static_cast<double>(options.size());
    }
  }
  return total / static_cast<double>(end - begin);
}

bool Row::TooHigh() const { return *std::max_element(scores.begin(), scores.end()) > limit; }

Report Read(const std::vector<Level>& levels, int placements, uint32_t seed) {
  // The strategies look at the form only, so what each keeps does not depend on where the
  // correct option is: it is worked out once and scored against every placement.
  std::vector<Task> tasks;
  std::vector<std::pair<size_t, size_t>> bounds;
  for (const Level& level : levels) {
    bounds.emplace_back(tasks.size(), tasks.size() + level.size());
    tasks.insert(tasks.end(), level.begin(), level.end());
  }
  std::array<std::vector<std::vector<int>>, kStrategies.size()> kept;
  for (size_t s = 0; s < kStrategies.size(); ++s) {
    for (const Task& task : tasks) kept[s].push_back(Kept(kStrategies[s], task));
  }
  std::vector<int> correct;
  correct.reserve(tasks.size());
  for (const Task& task : tasks) correct.push_back(task.correct);

  const auto row = [&](const std::vector<int>& where, size_t begin, size_t end) {
    Row result;
    for (size_t s = 0; s < kStrategies.size(); ++s) {
      result.scores[s] = Score(kept[s], where, begin, end);
    }
    return result;
  };
  Report report;
  for (const auto& [begin, end] : bounds) report.levels.push_back(row(correct, begin, end));
  report.set = row(correct, 0, tasks.size());

  // 2^32 is a multiple of 4, so the generator's value modulo 4 is a fair place.
  std::mt19937 generator(seed);
  std::vector<int> placed(tasks.size());
  std::vector<std::vector<double>> levelBest(levels.size());
  std::vector<double> setBest;
  for (int n = 0; n < placements; ++n) {
    for (int& place : placed) place = static_cast<int>(generator() % 4);
    for (size_t l = 0; l < bounds.size(); ++l) {
      const Row chance = row(placed, bounds[l].first, bounds[l].second);
      levelBest[l].push_back(*std::max_element(chance.scores.begin(), chance.scores.end()));
    }
    const Row chance = row(placed, 0, tasks.size());
    setBest.push_back(*std::max_element(chance.scores.begin(), chance.scores.end()));
  }
  const auto percentile99 = [](std::vector<double> values) {
    if (values.empty()) return 1.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(0.99 * static_cast<double>(values.size() - 1))];
  };
  for (size_t l = 0; l < levels.size(); ++l) report.levels[l].limit = percentile99(levelBest[l]);
  report.set.limit = percentile99(setBest);
  return report;
}

std::string Format(const std::string& title, const Report& report) {
  std::string text = title + "\nlevel";
  for (const Strategy strategy : kStrategies) {
    char cell[16];
    std::snprintf(cell, sizeof cell, "%12s", StrategyName(strategy));
    text += cell;
  }
  text += "       limit\n";
  const auto line = [&](const std::string& name, const Row& row) {
    char label[8];
    std::snprintf(label, sizeof label, "%5s", name.c_str());
    text += label;
    for (const double score : row.scores) text += "      " + Percent(score);
    text += "      " + Percent(row.limit) + (row.TooHigh() ? "  HIGH" : "  ok") + "\n";
  };
  for (size_t l = 0; l < report.levels.size(); ++l) line(std::to_string(l + 1), report.levels[l]);
  line("all", report.set);
  return text;
}

}  // namespace formreader
