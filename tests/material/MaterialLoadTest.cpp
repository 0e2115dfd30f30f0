// Loading the material from the archive, with its log lines, and the shipped material: its
// content rules and that every level can be drawn in both categories until its block closes.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "base/Cp1250.h"
#include "log/Log.h"
#include "material/MaterialText.h"
#include "support/Archive.h"

namespace {

using enginetest::EngineTest;

// Packs a text into a one-entry archive, loads it through the engine and checks the bank, the
// level limits and the log lines. OneEntryArchive makes the bytes, and EngineOver writes them into
// the scratch folder and opens a second engine on them. That engine logs into the same list as the
// fixture's own, so tests that load more than once clear the list in between. ShippedMaterial
// bypasses the archive: it hands the converted asset text straight to ParseMaterial, then checks
// its content and plays every level.
void PutInt32(std::string& out, int32_t value) {
  // The lowest byte goes first, so 258 becomes 02 01 00 00. Shifting the unsigned value keeps
  // negative input well defined.
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// An archive with one text entry.
std::string OneEntryArchive(const std::string& name, const std::string& data) {
  std::string directory;
  PutInt32(directory, 1);
  PutInt32(directory, 0);
  directory += name;
  directory.push_back('\0');
  // At this point the directory holds two integers, the name and its NUL. The 12 stands for the
  // three integers still to be appended, so the offset lands on the first data byte: for
  // "inne.txt" 8 + 8 + 1 + 12 = 29.
  const int32_t offset = static_cast<int32_t>(directory.size() + 12);
  PutInt32(directory, offset);
  PutInt32(directory, static_cast<int32_t>(data.size()));
  PutInt32(directory, 1);
  return directory + data;
}

class MaterialLoad : public EngineTest {
 protected:
  std::unique_ptr<CQuendilorovex> EngineOver(const std::string& archiveBytes) {
    const std::string path = platform::ExecutableFolder() + "/test.dat";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the engine gets the path. A later call in the same test overwrites the file.
    std::ofstream(path, std::ios::binary) << archiveBytes;
    auto loaded = std::make_unique<CQuendilorovex>(path);
    // The callback keeps a pointer to the fixture, so the returned engine must not outlive the
    // test.
    loaded->writeLog = [this](const std::string& text) { log.push_back(text); };
    loaded->SetSettingsPanel(&panel);
    return loaded;
  }
};

TEST_F(MaterialLoad, LoadsTheMaterialEntryAndLogsStartAndEnd) {
  auto loaded = EngineOver(OneEntryArchive("YVK_Quendilorovex.TXT",
                                           "POZIOM 1\r\n1. raz - <ca>a; b; c; d;\r\nPOZIOM 2\r\n"));
  EXPECT_TRUE(loaded->LoadMaterial());
  EXPECT_EQ(loaded->bank.LevelCount(), 2);
  EXPECT_EQ(loaded->bank.GetTask(0, 0).correctText, "a");
  // Limit 0 is twice the level count, and a level without tasks counts too: 2 * 2 = 4.
  EXPECT_EQ(loaded->GetLevelLimit(0), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczęcie ładowania zasobów."_w,
                                           "Ładowanie zasobów zakończone pomyślnie."_w}));
}

TEST_F(MaterialLoad, MissingMaterialFailsWithOneLogLine) {
  // Two ways to lack the material: an archive whose only entry has another name, and an archive
  // file of zero bytes.
  for (const std::string& bytes : {OneEntryArchive("inne.txt", "POZIOM\n"), std::string()}) {
    log.clear();
    auto loaded = EngineOver(bytes);
    EXPECT_FALSE(loaded->LoadMaterial());
    EXPECT_EQ(loaded->bank.LevelCount(), 0);
    EXPECT_EQ(loaded->GetLevelLimit(0), 0);
    // The start line must be absent here: it is logged only once the entry has been found.
    EXPECT_EQ(log, std::vector<std::string>{"Wystąpił błąd przy ładowaniu zasobów."_w});
  }
  log.clear();
  EXPECT_FALSE(engine->LoadMaterial());  // no archive file at all
  EXPECT_EQ(log, std::vector<std::string>{"Wystąpił błąd przy ładowaniu zasobów."_w});
}

TEST_F(MaterialLoad, WritesItsLinesIntoTheModuleLogByDefault) {
  const std::string path = platform::ExecutableFolder() + "/test.dat";
  std::ofstream(path, std::ios::binary)
      << OneEntryArchive(kMaterialEntry, "POZIOM\n1. a - <ca>b; c; d; e;\n");
  CQuendilorovex loaded(path);  // creates the log folders
  ASSERT_TRUE(loaded.LoadMaterial());
  std::string bytes;
  ASSERT_TRUE(
      platform::ReadWholeFile(LogFolder(kLogStem) + "/" + DateToStr(Now()) + ".log", bytes));
  // Only the part from " > " on is compared, so whatever the log puts before it does not matter.
  EXPECT_NE(bytes.find(" > "_w + "Rozpoczęcie ładowania zasobów.\r\n"_w), std::string::npos);
  EXPECT_NE(bytes.find(" > "_w + "Ładowanie zasobów zakończone pomyślnie.\r\n"_w),
            std::string::npos);
}

// A text that yields no task at all leaves nothing to train on: the load fails and says so.
TEST_F(MaterialLoad, FailsWhenTheTextHoldsNoTask) {
  // In turn: no text, levels without tasks, and a task that is dropped because no level line
  // precedes it.
  for (const char* text : {"", "POZIOM\nPOZIOM 2\n", "1. a - <ca>b; c; d; e;\n"}) {
    auto loaded = EngineOver(OneEntryArchive(kMaterialEntry, text));
    log.clear();
    EXPECT_FALSE(loaded->LoadMaterial()) << "text: " << text;
    EXPECT_EQ(log.back(), "Wystąpił błąd przy ładowaniu zasobów."_w) << "text: " << text;
  }
}

class ShippedMaterial : public EngineTest {
 protected:
  // The material as the exercise reads it: the entry of the archive the build packed (the
  // repository's text without the kind marks, which the packer moves into an entry of their own).
  void SetUp() override {
    EngineTest::SetUp();
    for (const testarchive::ArchiveEntry& entry : testarchive::ShippedEntries()) {
      if (entry.name == testarchive::kMaterialName) text = entry.bytes;
    }
    ASSERT_FALSE(text.empty()) << "the shipped archive has no material";
    std::istringstream in(text);
    engine->ParseMaterial(in);
  }
  std::string text;
};

TEST_F(ShippedMaterial, KeepsTheContentRules) {
  const int32_t n = engine->bank.LevelCount();
  EXPECT_GE(n, 5);
  EXPECT_EQ(engine->GetLevelLimit(1), n);
  for (int32_t m = 0; m < n; ++m) {
    const int32_t t = engine->bank.TaskCount(m);
    // A pairs board uses up four tasks, so a multiple of 4 leaves none over: 20 tasks make 5
    // boards.
    EXPECT_TRUE(t >= 16 && t <= 24 && t % 4 == 0) << "level " << m + 1 << ": " << t << " tasks";
    std::set<std::string> correctTexts;
    for (int32_t i = 0; i < t; ++i) {
      const CZestaw task = engine->bank.GetTask(m, i);
      SCOPED_TRACE(Cp1250ToUtf8(task.expression));
      EXPECT_FALSE(task.expression.empty());
      const std::set<std::string> options(task.options.begin(), task.options.end());
      // The set collapses duplicates, so a size of 4 proves that all options differ.
      EXPECT_EQ(options.size(), 4u);
      EXPECT_EQ(options.count(""), 0u);
      EXPECT_GE(task.correctIndex, 0);
      correctTexts.insert(task.correctText);
    }
    EXPECT_EQ(correctTexts.size(), static_cast<size_t>(t)) << "level " << m + 1;
  }

  // Line by line: the limits of the format, and exactly one marker on every task line.
  std::istringstream in(text);
  std::string line;
  int taskLines = 0;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), kMaterialLineBytes);
    CZestaw task;
    if (ParseMaterialLine(line, task) != MaterialLineKind::Task) continue;
    ++taskLines;
    std::istringstream words(line);
    std::string word;
    int count = 0;
    while (words >> word) {
      ++count;
      EXPECT_LE(word.size(), kMaterialWordBytes) << Cp1250ToUtf8(word);
    }
    EXPECT_LE(count, static_cast<int>(kMaterialWordSlots));
    size_t markers = 0;
    // A second marker would silently move the correct answer, since the parser takes the last
    // marked option.
    for (size_t at = line.find("<ca>"); at != std::string::npos; at = line.find("<ca>", at + 1)) {
      ++markers;
    }
    EXPECT_EQ(markers, 1u) << Cp1250ToUtf8(line);
  }
  int stored = 0;
  for (int32_t m = 0; m < n; ++m) stored += engine->bank.TaskCount(m);
  EXPECT_EQ(taskLines, stored);  // no task line above the first level
}

TEST_F(ShippedMaterial, EveryLevelDrawsInBothCategoriesUntilItsBlockCloses) {
  const int32_t n = engine->bank.LevelCount();
  engine->random.Seed(2024);
  for (int32_t level = 0; level < 2 * n; ++level) {
    SCOPED_TRACE("level " + std::to_string(level + 1));
    engine->props.level = level;
    // With every answer right the share is 100 %. That is not above 101 - 1 and not below 0, so
    // the level neither rises nor falls.
    engine->props.lowerPercent = 0;  // every block keeps the level
    engine->props.upperPercent = 101;
    engine->BeginTraining();
    // Levels from n up reuse the same material as pairs boards: with n = 5, level 7 draws from
    // material level 2.
    const int32_t m = level % n;
    const int32_t expectedTasks =
        level < n ? engine->bank.TaskCount(m) : engine->bank.TaskCount(m) / 4;
    std::set<std::string> seen;
    for (int k = 0; k < expectedTasks; ++k) {
      engine->NextTask(level);
      ASSERT_EQ(engine->exercise.state, 0);
      if (level < n) {
        seen.insert(engine->exercise.expression);
        EXPECT_FALSE(engine->exercise.correctText.empty());
      } else {
        seen.insert(engine->exercise.pairExpressions.begin(),
                    engine->exercise.pairExpressions.end());
      }
      Answer(true);
    }
    // Any task drawn twice within the block would make the set smaller than this.
    EXPECT_EQ(seen.size(), static_cast<size_t>(level < n ? expectedTasks : 4 * expectedTasks));
    EXPECT_TRUE(engine->blockList.empty());
    // The block closes only on the call after its last answer, which is why the list was still
    // empty above.
    engine->NextTask(level);
    EXPECT_EQ(engine->blockList.size(), 1u);
    EXPECT_EQ(engine->blockList[0].total, expectedTasks);
    EXPECT_EQ(engine->props.level, level);
    // Emptied so that the next level again finds exactly one closed block.
    engine->blockList.clear();
    engine->answerList.clear();
  }
  EXPECT_TRUE(window.endMessages.empty());
}

}  // namespace
