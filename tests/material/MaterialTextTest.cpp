// The material text: how a line becomes a level line, nothing, or a task, and how the task
// bank and the level limits grow while a text is read.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "EngineTestSupport.h"
#include "base/Cp1250.h"
#include "material/MaterialText.h"

namespace {

using enginetest::EngineTest;

// Feeds short texts to the material code from the bottom up: single lines to the parser and word
// splitter, streams to the line reader, whole texts to the engine, and tasks straight to the bank.
// A line is cut into a fixed number of word slots, and the expression, the options and the mark
// are then read from those slots. That is why limits on words and word length show up as lost or
// split options. TaskCase holds one line in UTF-8 with all it should yield, and TaskLine converts
// both sides before comparing.
struct TaskCase {
  const char* what;
  const char* line;  // UTF-8
  const char* expression;
  std::array<const char*, 4> options;
  int correctIndex;
  const char* correctText;
};

class TaskLine : public ::testing::TestWithParam<TaskCase> {};

TEST_P(TaskLine, ParsesIntoExpressionOptionsAndMark) {
  const TaskCase& c = GetParam();
  CZestaw task;
  ASSERT_EQ(ParseMaterialLine(Utf8ToCp1250(c.line), task), MaterialLineKind::Task) << c.what;
  EXPECT_EQ(task.expression, Utf8ToCp1250(c.expression)) << c.what;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(task.options[i], Utf8ToCp1250(c.options[i])) << c.what << ", option " << i;
  }
  EXPECT_EQ(task.correctIndex, c.correctIndex) << c.what;
  EXPECT_EQ(task.correctText, Utf8ToCp1250(c.correctText)) << c.what;
  // Both counts are 4 even when options are missing from the line, unlike a reset task, where they
  // are 0.
  EXPECT_EQ(task.optionCount, 4);
  EXPECT_EQ(task.fieldCount, 4);
}

// Words up to the first one that starts with a dash form the expression, and that whole dash word
// is dropped. After it, words join with one space until one holds a semicolon, which ends the
// option and discards the rest of that word. In "wy - ab;cd <ca>x; y;z q; r;" this gives ab, x, y
// and q; with four options filled, r is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskLine,
    ::testing::Values(TaskCase{"number with a dot is a label",
                               "12. rzucić okiem - a; <ca>szybko spojrzeć; c; d;",
                               "rzucić okiem",
                               {"a", "szybko spojrzeć", "c", "d"},
                               1,
                               "szybko spojrzeć"},
                      TaskCase{"number with a comma is a label",
                               "7, bułka z masłem - <ca>łatwe; b; c; d;",
                               "bułka z masłem",
                               {"łatwe", "b", "c", "d"},
                               0,
                               "łatwe"},
                      TaskCase{"a first expression word ending in a comma is taken for a label",
                               "słowo, honoru - a; b; c; <ca>d;",
                               "honoru",
                               {"a", "b", "c", "d"},
                               3,
                               "d"},
                      TaskCase{"two-word options keep one space",
                               "wy - duży   dom; <ca>mały\tkot; a b; c;",
                               "wy",
                               {"duży dom", "mały kot", "a b", "c"},
                               1,
                               "mały kot"},
                      TaskCase{"letters after the semicolon are lost",
                               "wy - ab;cd <ca>x; y;z q; r;",
                               "wy",
                               {"ab", "x", "y", "q"},
                               1,
                               "x"},
                      TaskCase{"marker after the semicolon of its word is lost",
                               "wy - a;<ca> b; c; d;",
                               "wy",
                               {"a", "b", "c", "d"},
                               -1,
                               ""},
                      TaskCase{"marker inside an option",
                               "wy - a; za<ca>bawa; c; d;",
                               "wy",
                               {"a", "zabawa", "c", "d"},
                               1,
                               "zabawa"},
                      TaskCase{"the last marked option is the correct one",
                               "wy - <ca>a; b; <ca>c; d;",
                               "wy",
                               {"a", "b", "c", "d"},
                               2,
                               "c"},
                      TaskCase{"no marker", "wy - a; b; c; d;", "wy", {"a", "b", "c", "d"}, -1, ""},
                      TaskCase{"the first unfilled slot closes the last option",
                               "wy - a; b; c; <ca>d",
                               "wy",
                               {"a", "b", "c", "d"},
                               3,
                               "d"},
                      TaskCase{"options missing at the end are empty",
                               "wy - a; <ca>b",
                               "wy",
                               {"a", "b", "", ""},
                               1,
                               "b"},
                      TaskCase{"without a dash word the options start at the second word",
                               "kot pies; <ca>mysz; ryba; ptak;",
                               "",
                               {"pies", "mysz", "ryba", "ptak"},
                               1,
                               "mysz"},
                      TaskCase{"a dash word may have more after the dash",
                               "dom ->wyraz a; b; <ca>c; d;",
                               "dom",
                               {"a", "b", "c", "d"},
                               2,
                               "c"},
                      TaskCase{"runs of white space collapse and a CR is white space",
                               "  duży \t\v dom  -  a;  b; c; <ca>d;\r",
                               "duży dom",
                               {"a", "b", "c", "d"},
                               3,
                               "d"},
                      TaskCase{"a dash inside a word is not a dash word",
                               "biało-czarny - a; b; <ca>c; d;",
                               "biało-czarny",
                               {"a", "b", "c", "d"},
                               2,
                               "c"}));

// The first word alone decides the kind. Exactly "POZIOM" opens a level, a missing or
// one-character word makes the line ignored, and anything else is a task, even "ab" with no
// options at all.
TEST(MaterialLine, ClassifiesLevelAndShortLines) {
  const struct {
    const char* line;
    MaterialLineKind kind;
  } cases[] = {
      {"POZIOM", MaterialLineKind::Level},
      {"POZIOM 3 cokolwiek", MaterialLineKind::Level},
      {"  POZIOM\t12", MaterialLineKind::Level},
      {"Poziom 2", MaterialLineKind::Task},  // other letter case: a task line
      {"poziom", MaterialLineKind::Task},
      {"POZIOM1", MaterialLineKind::Task},  // nothing may be attached to the word
      {"", MaterialLineKind::Ignored},
      {"x", MaterialLineKind::Ignored},
      {"   y   ", MaterialLineKind::Ignored},
      {"\r", MaterialLineKind::Ignored},
      {"- a; b; c; d;", MaterialLineKind::Ignored},  // a lone first character
      {"ab", MaterialLineKind::Task},
  };
  for (const auto& c : cases) {
    CZestaw task;
    EXPECT_EQ(ParseMaterialLine(c.line, task), c.kind) << '"' << c.line << '"';
  }
}

TEST(MaterialLine, OnlyFortyWordsCount) {
  // The closing ";" is the 41st word: it never reaches a slot, so the first option has no
  // end and is dropped, as are the three after it.
  std::string line = "ee -";
  // "ee" and "-" take two slots and these 38 words the rest, so all 40 are full. No unfilled slot
  // remains that could close the option, as one does for a short line without a final semicolon.
  for (int k = 0; k < 38; ++k) line += " a";
  line += " b; c; d; e;";
  CZestaw task;
  ASSERT_EQ(ParseMaterialLine(line, task), MaterialLineKind::Task);
  EXPECT_EQ(task.expression, "ee");
  for (const std::string& option : task.options) EXPECT_EQ(option, "");

  const MaterialWords slots = SplitMaterialWords(line);
  // Index 39 is the last slot; "b;" would have needed index 40.
  EXPECT_EQ(slots[39], "a");
}

TEST(MaterialLine, OverLongWordsAreSplitIntoPiecesThatKeepTheirSemicolon) {
  const std::string longWord(40, 'x');
  const MaterialWords slots = SplitMaterialWords("wy - " + longWord + "; b;");
  // A slot holds at most 31 bytes, so 40 letters split into 31 and 9. The semicolon travels with
  // the second piece and still ends the option there.
  EXPECT_EQ(slots[2], std::string(31, 'x'));
  EXPECT_EQ(slots[3], std::string(9, 'x') + ";");
  EXPECT_EQ(slots[4], "b;");

  CZestaw task;
  // The pieces count as two separate words, so the option comes back with a space inside. The
  // marker's four bytes use up room in the first piece.
  ParseMaterialLine("wy - <ca>" + longWord + "; b; c; d;", task);
  // "<ca>" and 27 letters make the first piece, the remaining 13 letters the second.
  EXPECT_EQ(task.options[0], std::string(27, 'x') + " " + std::string(13, 'x'));
  EXPECT_EQ(task.correctIndex, 0);
  EXPECT_EQ(task.options[1], "b");
}

TEST(MaterialLine, StopsAtANulByte) {
  CZestaw task;
  // The length is passed explicitly because a string built from the bare literal would already end
  // at the NUL, and the parser would never meet it. The 21 bytes are 14 before the NUL, the NUL
  // itself and 6 after it.
  ASSERT_EQ(ParseMaterialLine(std::string("wy - a; <ca>b;\0 c; d;", 21), task),
            MaterialLineKind::Task);
  EXPECT_EQ(task.options[1], "b");
  EXPECT_EQ(task.options[2], "");
}

TEST(MaterialReader, CutsOverLongLinesAndReadsToTheEnd) {
  const std::string longLine(5000, 'a');
  std::istringstream in(longLine + "\nPOZIOM\n" + std::string(3000, 'b'));  // no final LF
  std::string line;
  ASSERT_TRUE(ReadMaterialLine(in, line));
  // The part beyond the limit is thrown away, not returned as a further line: the next read must
  // give "POZIOM".
  EXPECT_EQ(line, std::string(kMaterialLineBytes, 'a'));
  ASSERT_TRUE(ReadMaterialLine(in, line));
  EXPECT_EQ(line, "POZIOM");
  ASSERT_TRUE(ReadMaterialLine(in, line));
  // The last line is delivered although no line feed ends it, and it is cut like the others.
  EXPECT_EQ(line, std::string(kMaterialLineBytes, 'b'));
  EXPECT_FALSE(ReadMaterialLine(in, line));
  // Asked again after the end, the reader keeps returning false.
  EXPECT_FALSE(ReadMaterialLine(in, line));
}

TEST(MaterialReader, KeepsEmptyLinesAndTheCarriageReturn) {
  std::istringstream in("a\r\n\nb");
  std::string line;
  ASSERT_TRUE(ReadMaterialLine(in, line));
  // The reader leaves the carriage return in place; the word splitter later treats it as white
  // space.
  EXPECT_EQ(line, "a\r");
  ASSERT_TRUE(ReadMaterialLine(in, line));
  // An empty line still returns true, so callers must go by the return value and not by empty text
  // to find the end.
  EXPECT_EQ(line, "");
  ASSERT_TRUE(ReadMaterialLine(in, line));
  EXPECT_EQ(line, "b");
  EXPECT_FALSE(ReadMaterialLine(in, line));
}

TEST_F(EngineTest, LevelLinesOpenLevelsAndPublishTheLimits) {
  EXPECT_EQ(engine->GetLevelLimit(0), 0);
  EXPECT_EQ(engine->GetLevelLimit(1), 0);
  Load(
      "1. przed - a; <ca>b; c; d;\n"  // above the first level: stored nowhere
      "POZIOM 1\n"
      "1. jeden - a; <ca>b; c; d;\n"
      "\n"
      "x\n"
      "Poziom nie jest poziomem - a; b; <ca>c; d;\n"
      "POZIOM 2\n"
      "1. dwa - <ca>a; b; c; d;\n"
      "POZIOM 3\n");
  EXPECT_EQ(engine->bank.LevelCount(), 3);
  EXPECT_EQ(engine->bank.TaskCount(0), 2);
  EXPECT_EQ(engine->bank.TaskCount(1), 1);
  EXPECT_EQ(engine->bank.TaskCount(2), 0);
  EXPECT_EQ(engine->bank.GetTask(0, 0).expression, "jeden");
  // The different letter case makes this a task of level 1, and with no label in front "Poziom"
  // stays in the expression.
  EXPECT_EQ(engine->bank.GetTask(0, 1).expression, "Poziom nie jest poziomem");
  EXPECT_EQ(engine->bank.GetTask(1, 0).expression, "dwa");
  // Limit 0 covers both categories, 2 * 3 = 6, while limits 1 and 2 equal the number of levels.
  // Any other index gives 0.
  EXPECT_EQ(engine->GetLevelLimit(0), 6);
  EXPECT_EQ(engine->GetLevelLimit(1), 3);
  EXPECT_EQ(engine->GetLevelLimit(2), 3);
  EXPECT_EQ(engine->GetLevelLimit(3), 0);
  EXPECT_EQ(engine->GetLevelLimit(-1), 0);
  // Each level line publishes all three limits again, in index order. After the second one they
  // are 4, 2 and 2; the task lines between add no calls.
  const std::vector<std::pair<int, int>> expected = {{0, 2}, {1, 1}, {2, 1}, {0, 4}, {1, 2},
                                                     {2, 2}, {0, 6}, {1, 3}, {2, 3}};
  EXPECT_EQ(panel.limitCalls, expected);
  // Once the whole text is read, the panel's level controls take the limits.
  EXPECT_EQ(panel.limitsApplied, 1);
}

TEST(TaskBank, LooksTasksUpSafely) {
  CVektorPoziomow bank;
  CZestaw first;
  first.expression = "first";
  CZestaw second;
  second.expression = "second";
  // A refused task is reported by the return value, and no level is created for it.
  EXPECT_FALSE(bank.AddTask(0, first));  // no level yet
  bank.AddLevel(CPoziom{});
  bank.AddLevel(CPoziom{});
  EXPECT_TRUE(bank.AddTask(0, first));
  EXPECT_TRUE(bank.AddTask(0, second));
  EXPECT_FALSE(bank.AddTask(2, first));
  EXPECT_FALSE(bank.AddTask(-1, first));

  EXPECT_EQ(bank.GetTask(0, 1).expression, "second");
  EXPECT_EQ(bank.GetTask(0, 2).expression, "first");  // past the end: the first task
  EXPECT_EQ(bank.GetTask(0, -1).expression, "first");
  const CZestaw none = bank.GetTask(1, 0);  // empty level: a reset task
  EXPECT_EQ(none.expression, "");
  EXPECT_EQ(none.correctIndex, -1);
  EXPECT_EQ(none.optionCount, 0);
  // A level that does not exist gives the same reset task as an empty one.
  EXPECT_EQ(bank.GetTask(5, 0).fieldCount, 0);
  EXPECT_EQ(bank.TaskCount(5), 0);

  EXPECT_EQ(bank.RemainingCount(0), 2);
  bank.MarkUsed(0, 1);
  // Neither the repeat nor the foreign index 7 may lower the remaining count, so it ends at 2 - 1
  // = 1.
  bank.MarkUsed(0, 1);  // drawn once is drawn
  bank.MarkUsed(0, 7);  // not a task of the level
  EXPECT_TRUE(bank.IsUsed(0, 1));
  EXPECT_FALSE(bank.IsUsed(0, 0));
  EXPECT_EQ(bank.RemainingCount(0), 1);
  EXPECT_EQ(bank.Used(0), std::vector<int32_t>{1});
  // Clearing forgets only which tasks were drawn; the tasks stay in the bank, so both can be drawn
  // again.
  bank.ClearUsed(0);
  EXPECT_EQ(bank.RemainingCount(0), 2);
  EXPECT_FALSE(bank.IsUsed(0, 1));
}

}  // namespace
