// Checks the two shipped sets of tasks: the main material in the archive beside the host program
// and the parallel set in materials/. Both must keep within the limits of the material format
// (the parser silently cuts what goes beyond them), hold ten levels of 24 tasks, and give the
// answer away neither by its length nor by sharing a word with its expression. The two sets are
// meant for testing a patient before and after therapy, so no expression may be in both.
// ShippedSetsTest.cpp holds what the kinds of the options, the form of the options and the
// meanings of the two sets must be. Meaning, ambiguity and grading cannot be checked by reading
// words; docs/material.md says how they were reviewed and what a therapist writing tasks should
// look for.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MaterialWords.h"
#include "ShippedSets.h"
#include "base/Cp1250.h"
#include "material/Resdatfile.h"

namespace {

using materialwords::SharedStem;
using shipped::kSets;
using shipped::MaterialEntry;
using shipped::ReadFile;
using ShippedSet = shipped::Set;

constexpr size_t kLevels = 10;
constexpr size_t kTasksPerLevel = 24;

struct Task {
  std::string expression;
  std::vector<std::string> options;  // without the "<ca>" mark
  std::string correct;
  std::string line;  // for messages
};
using Level = std::vector<Task>;

// Splits the text into levels and tasks, checking every line against the format as it goes:
// "POZIOM" lines, task lines of a number label, the expression, a lone "-" and four options each
// closed by ";", one of them marked "<ca>", within the limits of a line and a word.
std::vector<Level> ParseChecked(const std::string& text) {
  std::vector<Level> levels;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(Cp1250ToUtf8(line));
    EXPECT_LE(line.size(), 998u);
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string word; split >> word;) {
      EXPECT_LE(word.size(), 31u);
      words.push_back(word);
    }
    EXPECT_LE(words.size(), 40u);
    if (words.empty()) continue;
    if (words[0] == "POZIOM") {
      levels.emplace_back();
      continue;
    }
    if (levels.empty()) {
      ADD_FAILURE() << "a task before the first level is lost";
      continue;
    }
    EXPECT_EQ('.', words[0].back()) << "a number label";
    size_t dash = 1;
    while (dash < words.size() && words[dash][0] != '-') ++dash;
    if (dash >= words.size() || words[dash] != "-") {
      ADD_FAILURE() << "no lone dash";
      continue;
    }
    Task task;
    task.line = Cp1250ToUtf8(line);
    for (size_t i = 1; i < dash; ++i) task.expression += (i > 1 ? " " : "") + words[i];
    int marked = 0;
    std::string current;
    for (size_t i = dash + 1; i < words.size(); ++i) {
      current += (current.empty() ? "" : " ") + words[i];
      if (words[i].find(';') == std::string::npos) continue;
      EXPECT_EQ(words[i].size() - 1, words[i].find(';')) << "';' closes a word";
      current.pop_back();
      if (current.rfind("<ca>", 0) == 0) {
        ++marked;
        current.erase(0, 4);
        task.correct = current;
      }
      EXPECT_EQ(std::string::npos, current.find("<ca>"));
      task.options.push_back(current);
      current.clear();
    }
    EXPECT_TRUE(current.empty()) << "words after the last option";
    EXPECT_EQ(1, marked) << "one option marked";
    EXPECT_EQ(4u, task.options.size());
    EXPECT_EQ(4u, std::set<std::string>(task.options.begin(), task.options.end()).size())
        << "four distinct options";
    levels.back().push_back(task);
  }
  return levels;
}

class ShippedMaterial : public ::testing::TestWithParam<ShippedSet> {};

TEST_P(ShippedMaterial, IsWindows1250TextAndTheArchiveHoldsTheCurrentOne) {
  const std::string source = ReadFile(std::string(TEST_SOURCE_DIR) + "/" + GetParam().source);
  ASSERT_FALSE(source.empty());
  // UTF-8 in the repository that survives the trip through the code page unchanged has only
  // characters that Windows-1250 holds.
  const std::string converted = Utf8ToCp1250(source);
  EXPECT_EQ(source, Cp1250ToUtf8(converted));
  // The archive holds the source without its kind marks, which the packer moved into the
  // kinds entry.
  std::string unmarked = converted;
  for (const std::string mark : {"<dos>", "<pok>", "<nzw>"}) {
    for (size_t at = unmarked.find(mark); at != std::string::npos; at = unmarked.find(mark, at)) {
      unmarked.erase(at, mark.size());
    }
  }
  const std::string entry = MaterialEntry(GetParam());
  EXPECT_EQ(unmarked, entry) << "the archive is older than its source";
  for (const char byte : entry) {
    ASSERT_NE(U'\uFFFD', Cp1250ToUnicode(static_cast<unsigned char>(byte)));
  }
}

TEST_P(ShippedMaterial, TenLevelsOf24DistinctTasksWithinTheFormat) {
  const std::vector<Level> levels = ParseChecked(MaterialEntry(GetParam()));
  EXPECT_EQ(kLevels, levels.size());
  for (size_t level = 0; level < levels.size(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    EXPECT_EQ(kTasksPerLevel, levels[level].size());
    // Four-pairs tasks match expressions to answers by text: no answer may serve two, and the
    // same expression twice would make two tasks of one.
    std::set<std::string> answers;
    std::set<std::string> expressions;
    for (const Task& task : levels[level]) {
      EXPECT_TRUE(answers.insert(task.correct).second) << task.line;
      EXPECT_TRUE(expressions.insert(task.expression).second) << task.line;
    }
  }
}

TEST_P(ShippedMaterial, TheAnswerIsNeitherTheLongestOptionOftenNorAnEchoOfItsExpression) {
  const std::vector<Level> levels = ParseChecked(MaterialEntry(GetParam()));
  for (size_t level = 0; level < levels.size(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    size_t longest = 0;  // a tie counts: the answer is then still among the longest
    for (const Task& task : levels[level]) {
      bool isLongest = true;
      for (const std::string& option : task.options) {
        if (option != task.correct && option.size() > task.correct.size()) isLongest = false;
      }
      longest += isLongest ? 1 : 0;
      EXPECT_EQ("", SharedStem(task.expression, task.correct)) << task.line;
    }
    EXPECT_LE(longest * 3, levels[level].size()) << longest << " answers are the longest option";
  }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ShippedMaterial, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<ShippedSet>& info) {
                           return info.index == 0 ? std::string("Main") : std::string("Second");
                         });

TEST(ShippedMaterialSets, ShareNoExpressionAndTheSameOtherEntries) {
  std::set<std::string> first;
  for (const Level& level : ParseChecked(MaterialEntry(kSets[0]))) {
    for (const Task& task : level) first.insert(LowerCase(task.expression));
  }
  ASSERT_EQ(kLevels * kTasksPerLevel, first.size());
  for (const Level& level : ParseChecked(MaterialEntry(kSets[1]))) {
    for (const Task& task : level) {
      EXPECT_EQ(0u, first.count(LowerCase(task.expression))) << task.line;
    }
  }
  // The second archive differs only in its tasks: the sounds and pictures are the same entries.
  auto names = [](const ShippedSet& set) {
    RESDATFILE archive(std::string(TEST_OUT_DIR) + "/" + set.archive);
    std::set<std::string> result;
    for (const FILEENTRY& entry : archive.entries) result.insert(entry.name);
    return result;
  };
  EXPECT_EQ(names(kSets[0]), names(kSets[1]));
}

}  // namespace
