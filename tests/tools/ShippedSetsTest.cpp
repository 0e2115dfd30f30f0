// What the two shipped sets must be so that a score measures understanding: every option of
// every task has its kind (one correct answer, one literal reading, one related meaning, one
// unrelated statement) and every task an identity of its own; a reader who goes by the form of
// the options alone does no better than chance; and the parallel set shares with the main set
// neither an option nor an answer that says the same thing, so that a patient trained on one
// meets nothing practised in the other.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FormOnlyReader.h"
#include "MaterialWords.h"
#include "ShippedSets.h"
#include "base/Cp1250.h"
#include "material/TaskIdentity.h"
#include "ui/SysUtils.h"

namespace fs = std::filesystem;

namespace {

using shipped::Bank;
using shipped::kSets;

// Placements of the correct options at random that the form-only reader's limits come from.
constexpr int kPlacements = 4000;
constexpr uint32_t kSeed = 20240623;

// Every task of a bank in material order, with its 1-based level.
struct NumberedTask {
  int level = 0;
  int number = 0;  // 1-based within the level
  CZestaw task;
};
std::vector<NumberedTask> Tasks(const CVektorPoziomow& bank) {
  std::vector<NumberedTask> tasks;
  for (int32_t level = 0; level < bank.LevelCount(); ++level) {
    for (int32_t i = 0; i < bank.TaskCount(level); ++i) {
      tasks.push_back({level + 1, i + 1, bank.GetTask(level, i)});
    }
  }
  return tasks;
}

std::string Where(const shipped::Set& set, const NumberedTask& task) {
  return std::string(set.name) + " set, level " + std::to_string(task.level) + ", task " +
         std::to_string(task.number) + " (" + Cp1250ToUtf8(task.task.expression) + ")";
}

// A list of what went wrong, the first few in full, for one failure message.
class Findings {
 public:
  void Add(const std::string& what) {
    if (count_++ < kShown) text_ += "\n  " + what;
  }
  size_t Count() const { return count_; }
  std::string Text() const {
    return text_ +
           (count_ > kShown ? "\n  ... and " + std::to_string(count_ - kShown) + " more" : "");
  }

 private:
  static constexpr size_t kShown = 25;
  size_t count_ = 0;
  std::string text_;
};

class ShippedSet : public ::testing::TestWithParam<shipped::Set> {};

TEST_P(ShippedSet, EveryOptionHasItsKindAndEveryTaskAnIdentity) {
  const std::vector<NumberedTask> tasks = Tasks(Bank(GetParam()));
  ASSERT_FALSE(tasks.empty());
  Findings findings;
  for (const NumberedTask& numbered : tasks) {
    const CZestaw& task = numbered.task;
    EXPECT_EQ(task.identity.size(), kTaskIdentityDigits) << Where(GetParam(), numbered);
    std::string letters;
    for (const OptionKind kind : task.kinds) letters += OptionKindLetter(kind);
    std::string sorted = letters;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != "CLRU") findings.Add(Where(GetParam(), numbered) + ": " + letters);
  }
  EXPECT_EQ(findings.Count(), 0u)
      << "tasks whose options are not one each of C (correct), L (literal reading), R (related "
         "meaning), U (unrelated):"
      << findings.Text();
}

TEST_P(ShippedSet, TheFormOfTheOptionsTellsNoMoreThanChance) {
  std::vector<formreader::Level> levels;
  const CVektorPoziomow bank = Bank(GetParam());
  for (int32_t level = 0; level < bank.LevelCount(); ++level) {
    levels.emplace_back();
    for (int32_t i = 0; i < bank.TaskCount(level); ++i) {
      const CZestaw task = bank.GetTask(level, i);
      levels.back().push_back({task.expression, task.options, task.correctIndex});
    }
  }
  ASSERT_FALSE(levels.empty());
  const formreader::Report report = formreader::Read(levels, kPlacements, kSeed);
  const std::string table = formreader::Format(
      std::string("form-only reader, ") + GetParam().name + " set (score and the limit chance " +
          "explains, 99th percentile of " + std::to_string(kPlacements) + " random placements)",
      report);
  std::cout << table;
  Findings findings;
  for (size_t level = 0; level < report.levels.size(); ++level) {
    if (report.levels[level].TooHigh()) findings.Add("level " + std::to_string(level + 1));
  }
  if (report.set.TooHigh()) findings.Add("the whole set");
  EXPECT_EQ(findings.Count(), 0u)
      << "the form of the options gives the answer away (see the table above) in:"
      << findings.Text();
}

INSTANTIATE_TEST_SUITE_P(BothSets, ShippedSet, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<shipped::Set>& info) {
                           return info.index == 0 ? std::string("Main") : std::string("Second");
                         });

class ShippedSets : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("shipped-sets-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Packs the set's text alone with the build's packer, as the build does; returns the archive.
  fs::path PackAgain(const shipped::Set& set, const std::string& name) {
    const fs::path manifest = dir_ / (name + ".txt");
    std::ofstream(manifest) << "material " << TEST_SOURCE_DIR << "/" << set.source
                            << " yvk_Quendilorovex.txt\n";
    fs::path archive = dir_ / (name + ".dat");
    const std::string command = std::string("'") + PACKER_PATH + "' -o '" + archive.string() +
                                "' '" + manifest.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return archive;
  }

  fs::path dir_;
};

TEST_F(ShippedSets, IdentitiesAreUniqueAndStayTheSameWhenPackedAgain) {
  std::map<std::string, std::string> seen;  // identity -> where
  Findings findings;
  for (const shipped::Set& set : kSets) {
    for (const NumberedTask& task : Tasks(Bank(set))) {
      const auto [it, fresh] = seen.emplace(task.task.identity, Where(set, task));
      if (!fresh) findings.Add(Where(set, task) + " has the identity of " + it->second);
    }
    // Packing the same text twice gives the same entries, and those the build packed.
    const std::string kinds = shipped::KindsEntry(set);
    const std::string material = shipped::MaterialEntry(set);
    ASSERT_FALSE(kinds.empty());
    for (const char* name : {"first", "second"}) {
      RESDATFILE archive(PackAgain(set, std::string(set.name) + "-" + name).string());
      const auto entry = [&](const char* entryName) {
        const int index = archive.FindEntry(entryName);
        std::string bytes(static_cast<size_t>(archive.AvailableBytes(index)), '\0');
        if (index >= 0) archive.ReadEntry(index, bytes.data());
        return bytes;
      };
      EXPECT_EQ(entry("yvk_Quendilorovex_kinds.txt"), kinds) << set.name << ", " << name;
      EXPECT_EQ(entry("yvk_Quendilorovex.txt"), material) << set.name << ", " << name;
    }
  }
  EXPECT_EQ(findings.Count(), 0u) << "tasks sharing an identity:" << findings.Text();
}

TEST_F(ShippedSets, ShareNoOptionText) {
  std::map<std::string, std::string> main;  // lower-cased option -> where
  for (const NumberedTask& task : Tasks(Bank(kSets[0]))) {
    for (const std::string& option : task.task.options) {
      main.emplace(LowerCase(Trim(option)), Where(kSets[0], task));
    }
  }
  Findings findings;
  for (const NumberedTask& task : Tasks(Bank(kSets[1]))) {
    for (const std::string& option : task.task.options) {
      const auto it = main.find(LowerCase(Trim(option)));
      if (it != main.end()) {
        findings.Add("\"" + Cp1250ToUtf8(option) + "\": " + Where(kSets[1], task) + " and " +
                     it->second);
      }
    }
  }
  EXPECT_EQ(findings.Count(), 0u) << "option texts in both sets:" << findings.Text();
}

// Correct answers of the two sets that the word check flags, read and judged to say different
// things: the main set's answer, the parallel set's answer, and why they differ.
struct JudgedPair {
  const char* main;
  const char* parallel;
  const char* reason;
};
constexpr JudgedPair kJudgedDifferent[] = {
    {"swobodny i niezależny", "swobodnie, jak u siebie",
     "free and independent, not at ease in a place"},
    {"wyjątkowo piękny", "mieć piękny głos", "beauty of a thing, not a singing voice"},
    {"szybko spojrzeć", "szybko się sprzedawać", "a glance, not selling well"},
    {"życzyć komuś powodzenia", "przepis na powodzenie", "wishing luck, not a way to success"},
    {"w jednej chwili", "bez jednego zakrętu", "an instant, not a straight road"},
    {"wyraźnie, na piśmie", "być wyraźnie nie na miejscu", "in writing, not being out of place"},
    {"wyraźnie, na piśmie", "wyraźnie podupaść", "in writing, not declining"},
    {"mocno coś przeżywać", "mocno zdenerwowany", "being deeply affected, not being angry"},
    {"mocno coś przeżywać", "mocno kogoś zachęcić", "being deeply affected, not encouraging"},
    {"wyolbrzymiać drobiazgi", "to drobiazg bez znaczenia",
     "exaggerating trifles, not calling a thing a trifle"},
    {"zmyślić coś bez podstaw", "przeczuwać jakiś podstęp",
     "making up a story, not sensing a trick"},
    {"mieć w czymś decydujący głos", "mieć piękny głos", "having the say, not a fine voice"},
    {"ktoś, kto świetnie nas rozumie", "świetnie i bez zarzutu",
     "a kindred spirit, not faultless work"},
    {"Przykra sprawa może przynieść pożytek", "Sprawa może obrócić się przeciw nam",
     "good coming of bad, not a plan turning against us"},
    {"Nawet to, co piękne, ma wady", "mieć piękny głos",
     "every good thing has its flaw, not a fine voice"},
    {"Nawet to, co piękne, ma wady", "coś bez najmniejszej wady",
     "every good thing has its flaw, not describing a flawless thing"},
    {"Wielkie rzeczy wymagają czasu", "Rzeczy z czasem się przemieniają",
     "great things take time, not things change over time"},
    {"Cel można osiągnąć różnymi sposobami", "nie osiągnąć celu",
     "many ways to a goal, not failing to reach one"},
    {"Wytyka wady ten, kto sam je ma", "coś bez najmniejszej wady",
     "a hypocrite's criticism, not flawlessness"},
};

TEST(ShippedSetsAnswers, NoAnswerOfTheParallelSetSaysWhatOneOfTheMainSetSays) {
  std::vector<std::string> answers[2];
  for (size_t s = 0; s < 2; ++s) {
    for (const NumberedTask& task : Tasks(Bank(kSets[s]))) {
      answers[s].push_back(task.task.correctText);
    }
  }
  std::set<std::pair<std::string, std::string>> judged;
  for (const JudgedPair& pair : kJudgedDifferent) judged.emplace(pair.main, pair.parallel);
  std::set<std::pair<std::string, std::string>> flaggedJudged;
  Findings findings;
  for (const materialwords::AnswerPair& pair :
       materialwords::AnswersSayingTheSame(answers[0], answers[1])) {
    const std::string main = Cp1250ToUtf8(answers[0][pair.first]);
    const std::string parallel = Cp1250ToUtf8(answers[1][pair.second]);
    if (judged.count({main, parallel}) != 0) {
      flaggedJudged.emplace(main, parallel);
      continue;
    }
    std::string shared;
    for (const std::string& word : pair.shared) shared += (shared.empty() ? "" : ", ") + word;
    findings.Add("{\"" + main + "\", \"" + parallel + "\", \"\"},  // shares " +
                 Cp1250ToUtf8(shared));
  }
  EXPECT_EQ(findings.Count(), 0u)
      << "answers of the two sets that may say the same thing: give the parallel task another "
         "meaning, or, when they say different things, add the pair to kJudgedDifferent with the "
         "reason:"
      << findings.Text();
  // A judgement stays only as long as the pair it judges is there.
  for (const JudgedPair& pair : kJudgedDifferent) {
    EXPECT_EQ(flaggedJudged.count({pair.main, pair.parallel}), 1u)
        << "kJudgedDifferent names a pair that is no longer flagged: " << pair.main << " / "
        << pair.parallel;
  }
}

}  // namespace
