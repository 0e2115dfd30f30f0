// Task identities and option kinds: the identity of a task follows from its expression alone, and
// the archive's kinds entry gives a task's options their kinds only where its line belongs to
// that very task. Whatever the entry holds, the loading itself is the same as without it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "base/Cp1250.h"
#include "material/MaterialText.h"
#include "material/TaskIdentity.h"
#include "support/Archive.h"

namespace {

using enginetest::EngineTest;

TEST(TaskIdentity, IsTheStartOfTheFnv1aHashOfTheExpressionsWords) {
  // The published FNV-1a 64-bit values of "" and "a", cbf29ce484222325 and af63dc4c8601ec8c.
  EXPECT_EQ(TaskIdentity(""), "cbf29ce48422");
  EXPECT_EQ(TaskIdentity("a"), "af63dc4c8601");
  // White space as the material reader collapses it does not change the identity; anything
  // else in the expression does, letter case included.
  const std::string identity = TaskIdentity(Utf8ToCp1250("rzucić okiem"));
  EXPECT_EQ(TaskIdentity(Utf8ToCp1250("  rzucić \t okiem\r")), identity);
  EXPECT_NE(TaskIdentity(Utf8ToCp1250("Rzucić okiem")), identity);
  EXPECT_NE(TaskIdentity(Utf8ToCp1250("rzucić okiem.")), identity);
  EXPECT_NE(TaskIdentity(Utf8ToCp1250("rzucic okiem")), identity);
}

TEST(TaskIdentity, ComesFromTheExpressionOfTheLineAndNothingElse) {
  CZestaw first;
  CZestaw second;
  ASSERT_EQ(
      ParseMaterialLine(Utf8ToCp1250("12. rzucić  okiem - a; <ca>szybko spojrzeć; c; d;"), first),
      MaterialLineKind::Task);
  ASSERT_EQ(
      ParseMaterialLine(Utf8ToCp1250("3. rzucić okiem - <ca>inne; odpowiedzi; tu; są;"), second),
      MaterialLineKind::Task);
  EXPECT_EQ(first.identity, TaskIdentity(Utf8ToCp1250("rzucić okiem")));
  EXPECT_EQ(second.identity, first.identity);
  // Only the marked option has a kind the text itself gives; a task without a mark has none.
  EXPECT_EQ(first.kinds, (std::array<OptionKind, 4>{OptionKind::Unknown, OptionKind::Correct,
                                                    OptionKind::Unknown, OptionKind::Unknown}));
  CZestaw unmarked;
  ParseMaterialLine("1. a - b; c; d; e;", unmarked);
  EXPECT_EQ(unmarked.kinds, (std::array<OptionKind, 4>{}));
  EXPECT_TRUE(CZestaw{}.identity.empty());
}

// Three tasks over two levels, the correct option in three places.
constexpr const char* kMaterial =
    "POZIOM 1\n"
    "1. rzucić okiem - <ca>szybko spojrzeć; cisnąć piłką; długo czytać; zamówić taksówkę;\n"
    "2. trzymać kciuki - mocno ściskać palce; <ca>życzyć powodzenia; zazdrościć sukcesu; "
    "grać w karty;\n"
    "POZIOM 2\n"
    "1. bułka z masłem - pieczywo na śniadanie; drogi obiad; stary samochód; <ca>coś łatwego;\n";

std::string Line(int level, const char* expression, const char* kinds) {
  return std::to_string(level) + "\t" + TaskIdentity(Utf8ToCp1250(expression)) + "\t" + kinds +
         "\n";
}

// The kinds entry the packer writes for kMaterial.
std::string RightKinds() {
  return "# yvk_Quendilorovex.txt\n" + Line(1, "rzucić okiem", "CLRU") +
         Line(1, "trzymać kciuki", "LCUR") + Line(2, "bułka z masłem", "LRUC");
}

std::string KindsOf(const CZestaw& task) {
  std::string letters;
  for (const OptionKind kind : task.kinds) letters += OptionKindLetter(kind);
  return letters;
}

class OptionKinds : public EngineTest {
 protected:
  // Loads kMaterial from an archive that also holds `kinds` as its kinds entry, unless `kinds`
  // is null; returns the kinds of the three tasks in material order.
  std::vector<std::string> LoadWithKinds(const std::string* kinds) {
    std::vector<testarchive::ArchiveEntry> entries = {
        {"yvk_Quendilorovex.txt", Utf8ToCp1250(kMaterial)}};
    if (kinds != nullptr) entries.push_back({"yvk_Quendilorovex_kinds.txt", *kinds});
    const std::string path = platform::ExecutableFolder() + "/kinds.dat";
    std::ofstream(path, std::ios::binary) << testarchive::PackArchive(entries);
    loaded = std::make_unique<CQuendilorovex>(path);
    loaded->writeLog = [this](const std::string& text) { log.push_back(text); };
    log.clear();
    EXPECT_TRUE(loaded->LoadMaterial());
    // Neither the log nor the tasks' texts depend on the kinds entry.
    EXPECT_EQ(log, (std::vector<std::string>{"Rozpoczęcie ładowania zasobów."_w,
                                             "Ładowanie zasobów zakończone pomyślnie."_w}));
    std::vector<std::string> found;
    for (int32_t level = 0; level < loaded->bank.LevelCount(); ++level) {
      for (int32_t i = 0; i < loaded->bank.TaskCount(level); ++i) {
        const CZestaw task = loaded->bank.GetTask(level, i);
        EXPECT_EQ(task.identity, TaskIdentity(task.expression));
        found.push_back(KindsOf(task));
      }
    }
    EXPECT_EQ(loaded->bank.GetTask(1, 0).correctText, Utf8ToCp1250("coś łatwego"));
    return found;
  }

  std::unique_ptr<CQuendilorovex> loaded;
};

TEST_F(OptionKinds, TheKindsEntryNamesTheKindsOfItsOwnTasksOnly) {
  const std::vector<std::string> unknown = {"C---", "-C--", "---C"};
  const std::string right = RightKinds();
  const std::string other = Line(1, "zbijać bąki", "CLRU") + Line(1, "gruba ryba", "LCUR") +
                            Line(2, "mieć muchy w nosie", "LRUC");
  const struct {
    const char* what;
    std::string kinds;
    std::vector<std::string> expected;
  } cases[] = {
      {"the entry the packer writes", right, {"CLRU", "LCUR", "LRUC"}},
      {"comments, blank lines and CR LF line ends anywhere",
       "\r\n# one\n" + Line(1, "rzucić okiem", "CLRU") + "  \n# two\r\n" +
           Line(1, "trzymać kciuki", "LCUR") + Line(2, "bułka z masłem", "LRUC"),
       {"CLRU", "LCUR", "LRUC"}},
      {"unknown kinds of wrong options stay unknown",
       Line(1, "rzucić okiem", "C---") + Line(1, "trzymać kciuki", "UCU-") +
           Line(2, "bułka z masłem", "LRUC"),
       {"C---", "UCU-", "LRUC"}},
      {"the entry of another material", other, unknown},
      {"no line for the last task",
       Line(1, "rzucić okiem", "CLRU") + Line(1, "trzymać kciuki", "LCUR"),
       {"CLRU", "LCUR", "---C"}},
      {"a missing line shifts the others off their tasks",
       Line(1, "rzucić okiem", "CLRU") + Line(2, "bułka z masłem", "LRUC"),
       {"CLRU", "-C--", "---C"}},
      {"two lines swapped",
       Line(1, "trzymać kciuki", "LCUR") + Line(1, "rzucić okiem", "CLRU") +
           Line(2, "bułka z masłem", "LRUC"),
       {"C---", "-C--", "LRUC"}},
      {"another level",
       Line(2, "rzucić okiem", "CLRU") + Line(1, "trzymać kciuki", "LCUR") +
           Line(1, "bułka z masłem", "LRUC"),
       {"C---", "LCUR", "---C"}},
      {"C where the text marked no correct option, or twice",
       Line(1, "rzucić okiem", "LCRU") + Line(1, "trzymać kciuki", "CCUR") +
           Line(2, "bułka z masłem", "LRUC"),
       {"C---", "-C--", "LRUC"}},
      {"a letter that names no kind, too few letters, a field too many",
       Line(1, "rzucić okiem", "CLRX") + Line(1, "trzymać kciuki", "LCU") + "2\t" +
           TaskIdentity(Utf8ToCp1250("bułka z masłem")) + "\tLRUC\tx\n",
       unknown},
      {"lines for more tasks than there are", right + right, {"CLRU", "LCUR", "LRUC"}},
      {"an empty entry", "", unknown},
      {"bytes that are no text", std::string("\0\xff\n\t\t\n1\t\0", 9), unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoadWithKinds(&c.kinds), c.expected);
  }
  EXPECT_EQ(LoadWithKinds(nullptr), unknown) << "no kinds entry";
}

// The bank changes a task's kinds only through a task that exists.
TEST(TaskBank, SetsOptionKindsOfExistingTasksOnly) {
  CVektorPoziomow bank;
  const std::array<OptionKind, 4> kinds = {OptionKind::Literal, OptionKind::Correct,
                                           OptionKind::Unrelated, OptionKind::Related};
  EXPECT_FALSE(bank.SetOptionKinds(0, 0, kinds));
  bank.AddLevel(CPoziom{});
  CZestaw task;
  task.expression = "a";
  bank.AddTask(0, task);
  EXPECT_FALSE(bank.SetOptionKinds(0, 1, kinds));
  EXPECT_FALSE(bank.SetOptionKinds(0, -1, kinds));
  EXPECT_FALSE(bank.SetOptionKinds(1, 0, kinds));
  EXPECT_EQ(bank.GetTask(0, 0).kinds, (std::array<OptionKind, 4>{}));
  EXPECT_TRUE(bank.SetOptionKinds(0, 0, kinds));
  EXPECT_EQ(bank.GetTask(0, 0).kinds, kinds);
}

}  // namespace
