// Checks the two shipped sets of tasks: the main material in the archive beside the host program
// and the parallel set in materials/. Both must keep within the limits of the material format
// (the parser silently cuts what goes beyond them), hold ten levels of 24 tasks, and give the
// answer away neither by its length nor by sharing a word with its expression. The two sets are
// meant for testing a patient before and after therapy, so no expression may be in both.
// Meaning, ambiguity and grading cannot be checked here; docs/material.md says how they were
// reviewed and what a therapist writing tasks should look for.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"

namespace {

constexpr size_t kLevels = 10;
constexpr size_t kTasksPerLevel = 24;

struct Task {
  std::string expression;
  std::vector<std::string> options;  // without the "<ca>" mark
  std::string correct;
  std::string line;  // for messages
};
using Level = std::vector<Task>;

// Words that carry no meaning of their own: sharing them between an expression and its answer
// gives nothing away ("mieć coś w małym palcu" / "znać coś doskonale").
const std::set<std::string>& StopWords() {
  static const std::set<std::string> words = [] {
    std::set<std::string> result;
    std::istringstream list(
        "a aby albo ale ani aż bez bo by być był była było choć co coś czy czego czegoś czemu "
        "czymś do dla gdy gdzie go i ich im jak jaki jakiś jako je jego jej jest jeszcze jeśli "
        "już ja ją kiedy kto ktoś kogo kogoś komu komuś kim kimś które który która lub ma mają "
        "mi mieć mnie mu my na nad nam nas nawet nic nie niż nim o od oraz po pod przed przez "
        "przy się sam sama samo siebie sobie sobą są ta tak tam te tego tej temu ten to tu tym u "
        "w we wiele więcej z za ze że żeby swój swoje swoja swojego swoim swoją swego swe czyjś "
        "czyjaś czyjeś czyjegoś czyjąś czyimś czyichś ty tobie ci cię on ona ono oni one bardzo"_w);
    for (std::string word; list >> word;) result.insert(word);
    return result;
  }();
  return words;
}

bool IsLetter(unsigned char byte) { return Cp1250ToLower(byte) != Cp1250ToUpper(byte); }

// The lower-case words of a text that carry meaning.
std::vector<std::string> ContentWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (size_t i = 0; i <= text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(i < text.size() ? text[i] : ' ');
    if (IsLetter(byte)) {
      word += static_cast<char>(Cp1250ToLower(byte));
      continue;
    }
    if (!word.empty() && StopWords().count(word) == 0) words.push_back(word);
    word.clear();
  }
  return words;
}

size_t CommonPrefix(const std::string& a, const std::string& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

size_t LongestCommonRun(const std::string& a, const std::string& b) {
  size_t best = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) {
      size_t n = 0;
      while (i + n < a.size() && j + n < b.size() && a[i + n] == b[j + n]) ++n;
      best = std::max(best, n);
    }
  }
  return best;
}

// Two words share a stem when they have five letters in a row in common (zwodzić / wodzić,
// pokazać / kazać), or when one is the other with an ending changed (dom / domu, ręka / ręki:
// a common beginning of three letters or more that leaves at most one letter of the shorter).
bool ShareAStem(const std::string& a, const std::string& b) {
  if (a == b || LongestCommonRun(a, b) >= 5) return true;
  const size_t prefix = CommonPrefix(a, b);
  return prefix >= 3 && prefix + 1 >= std::min(a.size(), b.size());
}

// The first pair of an expression's word and an answer's word that share a stem, or "".
std::string SharedStem(const std::string& expression, const std::string& answer) {
  for (const std::string& a : ContentWords(expression)) {
    for (const std::string& b : ContentWords(answer)) {
      if (ShareAStem(a, b)) return Cp1250ToUtf8(a + " / " + b);
    }
  }
  return "";
}

TEST(AnswerGivesNothingAway, SharedWordsAndStemsAreFoundAndFunctionWordsIgnored) {
  const struct {
    const char* expression;
    const char* answer;
    bool shared;
  } rows[] = {
      {"kupować kota w worku", "kupować coś bez sprawdzenia", true},  // the same word
      {"wodzić kogoś za nos", "zwodzić kogoś obietnicami", true},     // a run of five letters
      {"pokazać komuś drzwi", "kazać komuś wyjść", true},
      {"Gość w dom, Bóg w dom", "Gościa trzeba przyjąć w domu", true},  // endings changed
      {"Do trzech razy sztuka", "Spróbuj jeszcze raz", true},
      {"mieć coś w małym palcu", "znać coś doskonale", false},  // only function words shared
      {"drzeć z kimś koty", "kłócić się z kimś", false},
      {"kot w worku", "kosz na śmieci", false},  // two letters in common are not a stem
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.expression) + " | " + row.answer);
    EXPECT_EQ(row.shared,
              !SharedStem(Utf8ToCp1250(row.expression), Utf8ToCp1250(row.answer)).empty());
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One shipped set: its archive (relative to the program's folder) and its text in the repository.
struct ShippedSet {
  const char* archive;
  const char* source;
};
void PrintTo(const ShippedSet& set, std::ostream* out) { *out << set.archive; }
const ShippedSet kSets[] = {
    {"yvk_Quendilorovex.dat", "assets/yvk_Quendilorovex.txt"},
    {"materials/yvk_Quendilorovex.dat", "assets/materials/yvk_Quendilorovex.txt"},
};

std::string MaterialEntry(const ShippedSet& set) {
  RESDATFILE archive(std::string(TEST_OUT_DIR) + "/" + set.archive);
  EXPECT_EQ(0, archive.status) << set.archive;
  const int index = archive.FindEntry("yvk_Quendilorovex.txt");
  EXPECT_GE(index, 0) << set.archive;
  if (index < 0) return "";
  std::string bytes(static_cast<size_t>(archive.AvailableBytes(index)), '\0');
  archive.ReadEntry(index, bytes.data());
  return bytes;
}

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
  const std::string entry = MaterialEntry(GetParam());
  EXPECT_EQ(converted, entry) << "the archive is older than its source";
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
