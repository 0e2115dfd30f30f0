// The board model alone: no toolkit, no engine. The fixture holds the exercise state's fields
// as the engine leaves them after drawing a task, and a view that copies what the model tells
// it, so that a change the window would not hear of shows as a difference.

#include "training/model/BoardModel.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = BoardModel::kColumns;
constexpr int kRows = BoardModel::kRows;

// Keeps a copy of every piece the model says changed, as the window's widgets would.
class MirrorView : public BoardView {
 public:
  explicit MirrorView(const BoardModel*& model) : model_(model) {}
  void CellChanged(int column, int row) override {
    cells[static_cast<size_t>(column) * kRows + static_cast<size_t>(row)] =
        model_->CellAt(column, row);
  }
  void CursorChanged() override {
    cursor = {model_->CursorColumn(), model_->CursorRow(), model_->CursorShown() ? 1 : 0};
  }
  void AnswerFramesChanged() override {
    framesColumn = model_->FramesColumn();
    for (int r = 0; r < kRows; ++r) frames[static_cast<size_t>(r)] = model_->Frame(r);
  }
  void BigFrameChanged() override { big = model_->Big(); }

  std::array<BoardCell, 12> cells{};
  std::array<int, 3> cursor{};
  int framesColumn = -1;
  std::array<AnswerFrame, 4> frames{};
  BigFrame big;

 private:
  const BoardModel*& model_;
};

enum class Category { Options, Pairs };

class BoardModelTest : public ::testing::Test {
 protected:
  int32_t cellState[3][4] = {};
  int32_t cursorColumn = 2;
  int32_t cursorRow = 0;
  int32_t clickColumn = 0;
  int32_t clickRow = 0;
  int32_t fieldCount = 4;
  int32_t optionCount = 4;
  std::string expression = "X";
  std::array<std::string, 4> pairExpressions{"E0", "E1", "E2", "E3"};
  std::array<std::string, 4> answers{"A0", "A1", "A2", "A3"};
  std::string correctText = "A2";
  std::array<std::string, 4> pairAnswers{"A0", "A1", "A2", "A3"};

  const BoardModel* watched = nullptr;
  MirrorView view{watched};
  BoardModel board{{cellState, cursorColumn, cursorRow, clickColumn, clickRow, fieldCount,
                    optionCount, expression, pairExpressions, answers, correctText, pairAnswers},
                   view};

  // The task as the engine draws it, put on the board with the answers in the order {A3, A1,
  // A2, A0} (row r of the answers' column shows kPlaced[r]).
  void Draw(Category category) {
    watched = &board;
    const bool pairs = category == Category::Pairs;
    for (int row = 0; row < kRows; ++row) {
      cellState[0][row] = pairs ? kCellFixedText : kCellUnused;
      cellState[1][row] = pairs ? kCellEmptyPlace : kCellUnused;
      cellState[2][row] = kCellMovableAnswer;
    }
    if (!pairs) cellState[0][0] = cellState[0][1] = kCellFixedText;
    cellState[2][0] = kCellCursorAnswer;
    cursorColumn = 2;
    cursorRow = 0;
    board.SetPairs(pairs);
    board.Reset();
    board.LoadTask({"A3", "A1", "A2", "A0"});
    board.BeginAnswer();
  }

  std::string Text(int column, int row) const { return board.CellAt(column, row).text; }

  // The cell codes row by row, one letter a cell: '#' not in use, 'E' fixed text, '.' an empty
  // place, 'a' a movable answer, '*' the answer under the cursor.
  std::string Codes() const {
    std::string picture;
    for (int row = 0; row < kRows; ++row) {
      if (row > 0) picture += ' ';
      for (int column = 0; column < kColumns; ++column) {
        switch (cellState[column][row]) {
          case kCellUnused:
            picture += '#';
            break;
          case kCellFixedText:
            picture += 'E';
            break;
          case kCellEmptyPlace:
            picture += '.';
            break;
          case kCellMovableAnswer:
            picture += 'a';
            break;
          case kCellCursorAnswer:
            picture += '*';
            break;
          default:
            picture += '?';
        }
      }
    }
    return picture;
  }

  // What holds while an answer is built: one cell under the cursor, where the cursor is; a cell
  // is seen exactly when it holds text; and the view knows everything the model holds.
  void ExpectConsistent() const {
    EXPECT_EQ(board.CursorCells(), 1);
    EXPECT_EQ(cellState[cursorColumn][cursorRow], kCellCursorAnswer);
    EXPECT_TRUE(board.CursorShown());
    for (int column = 0; column < kColumns; ++column) {
      for (int row = 0; row < kRows; ++row) {
        const int32_t code = cellState[column][row];
        const BoardCell& cell = board.CellAt(column, row);
        const bool seen = code == kCellFixedText || code >= kCellMovableAnswer;
        EXPECT_EQ(cell.shown, seen) << column << "," << row;
        const BoardCell& shown =
            view.cells[static_cast<size_t>(column) * kRows + static_cast<size_t>(row)];
        EXPECT_EQ(shown.text, cell.text) << column << "," << row;
        EXPECT_EQ(shown.shown, cell.shown) << column << "," << row;
        EXPECT_EQ(shown.textShown, cell.textShown) << column << "," << row;
      }
    }
    EXPECT_EQ(view.cursor, (std::array<int, 3>{cursorColumn, cursorRow, 1}));
  }

  // Puts the answer with `text` next to expression `row` with two presses, as the mouse does.
  void Pair(const std::string& text, int row) {
    for (int r = 0; r < kRows; ++r)
      if (Text(2, r) == text && board.CellAt(2, r).shown) board.PressText(2, r, PressButton::Left);
    board.PressText(0, row, PressButton::Left);
  }
};

TEST_F(BoardModelTest, ADrawnTaskShowsItsTextsAndTheCellsItsCodesShow) {
  Draw(Category::Pairs);
  EXPECT_EQ(Codes(), "E.* E.a E.a E.a");
  for (int row = 0; row < kRows; ++row) {
    EXPECT_EQ(Text(0, row), pairExpressions[static_cast<size_t>(row)]);
    EXPECT_FALSE(board.CellAt(1, row).shown);  // the answer places are empty
  }
  EXPECT_EQ(Text(2, 0), "A3");
  EXPECT_EQ(Text(2, 3), "A0");
  EXPECT_EQ(view.big.ink, BigFrameInk::Answering);
  EXPECT_TRUE(view.big.shown);
  ExpectConsistent();

  Draw(Category::Options);
  EXPECT_EQ(Codes(), "E#* E#a ##a ##a");
  EXPECT_EQ(Text(0, 0), "X");
  EXPECT_EQ(Text(0, 1), kEmptySlot);
  EXPECT_FALSE(board.CellAt(0, 2).shown);
  EXPECT_FALSE(board.CellAt(1, 0).shown);
  EXPECT_EQ(Text(2, 1), "A1");
  ExpectConsistent();
}

// Each step of a case is one input; after every step the board is consistent and the view
// holds what the model holds.
struct Step {
  const char* input;
  std::function<void(BoardModel&)> act;
};

struct PlacementCase {
  const char* name;
  Category category;
  std::vector<Step> steps;
  std::string codes;
  std::array<int, 2> cursor;
};

const Step kPlace{"Insert", [](BoardModel& b) { b.PlaceAnswer(); }};
const Step kTakeBack{"Delete", [](BoardModel& b) { b.TakeBack(); }};
const Step kDown{"Down", [](BoardModel& b) { b.StepDown(); }};
const Step kUp{"Up", [](BoardModel& b) { b.StepUp(); }};
const Step kRight{
    "Right", [](BoardModel& b) { b.StepSideways(BoardDirection::Right, BoardOrder::Mirrored); }};
const Step kLeft{"Left",
                 [](BoardModel& b) { b.StepSideways(BoardDirection::Left, BoardOrder::Mirrored); }};
const Step kRightPlain{"Right, not mirrored", [](BoardModel& b) {
                         b.StepSideways(BoardDirection::Right, BoardOrder::Plain);
                       }};
const Step kSpace{"Space", [](BoardModel& b) { b.NextInColumn(); }};
const Step kTab{"Tab", [](BoardModel& b) { b.SwitchColumn(); }};
Step OnText(int column, int row, PressButton button = PressButton::Left) {
  return {"text", [=](BoardModel& b) { b.PressText(column, row, button); }};
}
Step OnPanel(int column, int row) {
  return {"panel", [=](BoardModel& b) { b.PressPanel(column, row); }};
}

TEST_F(BoardModelTest, PlacementByKeysMouseAndButtons) {
  const std::vector<PlacementCase> cases = {
      // Four pairs.
      {"Insert puts the answer into the first free place",
       Category::Pairs,
       {kPlace},
       "E*. E.a E.a E.a",
       {1, 0}},
      {"a second Insert from a place does nothing",
       Category::Pairs,
       {kPlace, kPlace},
       "E*. E.a E.a E.a",
       {1, 0}},
      {"Delete takes it back to the first free cell",
       Category::Pairs,
       {kDown, kPlace, kTakeBack},
       "E.a E.* E.a E.a",
       {2, 1}},
      {"Down moves the placed answer itself to the next free place",
       Category::Pairs,
       {kPlace, kDown, kDown},
       "E.. E.a E*a E.a",
       {1, 2}},
      {"Up wraps round to the last free place",
       Category::Pairs,
       {kPlace, kUp},
       "E.. E.a E.a E*a",
       {1, 3}},
      {"Down among the answers skips none and wraps",
       Category::Pairs,
       {kDown, kDown, kDown, kDown},
       "E.* E.a E.a E.a",
       {2, 0}},
      {"every place filled: Insert does nothing, Down moves the cursor only",
       Category::Pairs,
       {kPlace, kLeft, kPlace, kLeft, kPlace, kLeft, kPlace, kPlace, kDown},
       "E*. Ea. Ea. Ea.",
       {1, 0}},
      {"mirrored Right goes from the answers to a placed answer",
       Category::Pairs,
       {kPlace, kLeft, kRight},
       "E*. E.a E.a E.a",
       {1, 0}},
      {"Right from a place is not a move when mirrored",
       Category::Pairs,
       {kPlace, kRight},
       "E*. E.a E.a E.a",
       {1, 0}},
      {"not mirrored, Right leaves the places",
       Category::Pairs,
       {kPlace, kRightPlain},
       "Ea. E.* E.a E.a",
       {2, 1}},
      {"Space steps to the next answer shown",
       Category::Pairs,
       {kSpace, kSpace},
       "E.a E.a E.* E.a",
       {2, 2}},
      {"Tab switches between the columns",
       Category::Pairs,
       {kPlace, kLeft, kTab},
       "E*. E.a E.a E.a",
       {1, 0}},
      {"an answer pressed is selected", Category::Pairs, {OnText(2, 2)}, "E.a E.a E.* E.a", {2, 2}},
      {"an expression pressed takes the selected answer",
       Category::Pairs,
       {OnText(2, 1), OnText(0, 3)},
       "E.a E.. E.a E*a",
       {1, 3}},
      {"an expression whose place is taken takes nothing",
       Category::Pairs,
       {OnText(0, 3), OnText(2, 1), OnText(0, 3)},
       "E.. E.* E.a Eaa",
       {2, 1}},
      {"another button on a text does nothing",
       Category::Pairs,
       {OnText(2, 2, PressButton::Other)},
       "E.* E.a E.a E.a",
       {2, 0}},
      {"an empty place pressed takes the selected answer",
       Category::Pairs,
       {OnPanel(1, 2)},
       "E.. E.a E*a E.a",
       {1, 2}},
      {"an empty answer cell pressed from the answers takes nothing",
       Category::Pairs,
       {OnPanel(1, 0), kLeft, OnPanel(2, 0)},
       "Ea. E.* E.a E.a",
       {2, 1}},
      // Four options.
      {"T puts an option into the slot", Category::Options, {kPlace}, "E#. *#a ##a ##a", {0, 1}},
      {"T on another option swaps them",
       Category::Options,
       {kPlace, kTab, kDown, kPlace},
       "E#a *#a ##. ##a",
       {0, 1}},
      {"N on the slot returns the option",
       Category::Options,
       {kPlace, kTakeBack},
       "E#* E#a ##a ##a",
       {2, 0}},
      {"Space on the slot does nothing",
       Category::Options,
       {kPlace, kSpace},
       "E#. *#a ##a ##a",
       {0, 1}},
      {"Tab with the slot empty does nothing",
       Category::Options,
       {kTab},
       "E#* E#a ##a ##a",
       {2, 0}},
      {"Tab goes from the slot to the options and back",
       Category::Options,
       {kPlace, kTab, kTab},
       "E#. *#a ##a ##a",
       {0, 1}},
      {"any button on the slot places the option",
       Category::Options,
       {kDown, OnText(0, 1, PressButton::Other)},
       "E#a *#. ##a ##a",
       {0, 1}},
      {"the free cell pressed takes the option back",
       Category::Options,
       {kPlace, OnPanel(2, 0)},
       "E#* E#a ##a ##a",
       {2, 0}},
      {"a cell not in use takes nothing",
       Category::Options,
       {kPlace, OnPanel(1, 0)},
       "E#. *#a ##a ##a",
       {0, 1}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.category);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.input);
      step.act(board);
      ExpectConsistent();
    }
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ((std::array<int, 2>{cursorColumn, cursorRow}), c.cursor);
  }
}

TEST_F(BoardModelTest, AnswersMoveWithTheirTexts) {
  Draw(Category::Pairs);
  board.PressText(2, 2, PressButton::Left);  // "A2"
  board.PressText(0, 1, PressButton::Left);
  EXPECT_EQ(Text(1, 1), "A2");
  EXPECT_EQ(Text(2, 2), kUnknownAnswer);
  EXPECT_EQ((std::array<int, 2>{clickColumn, clickRow}), (std::array<int, 2>{0, 1}));

  Draw(Category::Options);
  board.StepDown();
  board.PlaceAnswer();  // "A1" into the slot
  EXPECT_EQ(Text(0, 1), "A1");
  EXPECT_TRUE(board.AnswerOnBoard());
  board.TakeBack();
  EXPECT_EQ(Text(0, 1), kEmptySlot);
  EXPECT_EQ(Text(2, 1), "A1");  // the cell it left, the only free one
  EXPECT_EQ(cellState[0][1], kCellFixedText);
  EXPECT_FALSE(board.AnswerOnBoard());
}

TEST_F(BoardModelTest, JudgingComparesTextsTrimmedAndExactly) {
  struct Case {
    const char* name;
    std::array<std::string, 4> expected;  // pairAnswers, and correctText = expected[2]
    std::array<const char*, 4> placed;    // the answer put next to each expression (pairs)
    bool right;
    std::array<bool, 4> rowOk;
  };
  const std::vector<Case> cases = {
      {"all right", {"A0", "A1", "A2", "A3"}, {"A0", "A1", "A2", "A3"}, true, {1, 1, 1, 1}},
      {"two swapped", {"A0", "A1", "A2", "A3"}, {"A1", "A0", "A2", "A3"}, false, {0, 0, 1, 1}},
      {"one place empty",
       {"A0", "A1", "A2", "A3"},
       {"A0", "A1", "A2", nullptr},
       false,
       {1, 1, 1, 0}},
      {"spaces around the expected text",
       {" A0", "A1 ", "\tA2 ", "A3"},
       {"A0", "A1", "A2", "A3"},
       true,
       {1, 1, 1, 1}},
      {"letter case differs",
       {"a0", "A1", "a2", "A3"},
       {"A0", "A1", "A2", "A3"},
       false,
       {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pairAnswers = c.expected;
    Draw(Category::Pairs);
    for (int row = 0; row < kRows; ++row)
      if (c.placed[static_cast<size_t>(row)] != nullptr)
        Pair(c.placed[static_cast<size_t>(row)], row);
    EXPECT_EQ(board.CheckAnswer(), c.right);
    for (int row = 0; row < kRows; ++row)
      EXPECT_EQ(board.RowOk(row), c.rowOk[static_cast<size_t>(row)]);

    // Four options: the option in the slot against the correct text, by text, not by cell.
    correctText = c.expected[2];
    Draw(Category::Options);
    EXPECT_FALSE(board.CheckAnswer()) << "an empty slot";
    board.StepDown();
    board.StepDown();  // the cell showing "A2"
    board.PlaceAnswer();
    ASSERT_EQ(Text(0, 1), "A2");
    EXPECT_EQ(board.CheckAnswer(), c.rowOk[2]);
  }
}

TEST_F(BoardModelTest, MarkingFramesRowsAndFillsEmptyPlaces) {
  Draw(Category::Pairs);
  Pair("A1", 0);  // wrong
  Pair("A2", 2);  // right; the places of E1 and E3 stay empty
  board.MarkAnswers();
  EXPECT_EQ(view.framesColumn, 1);
  EXPECT_EQ(view.frames[0].mark, FrameMark::Wrong);
  EXPECT_EQ(view.frames[1].mark, FrameMark::Wrong);
  EXPECT_EQ(view.frames[2].mark, FrameMark::Right);
  for (const AnswerFrame& frame : view.frames) {
    EXPECT_TRUE(frame.shown);
    EXPECT_TRUE(frame.wide);
  }
  for (int row : {1, 3}) {
    EXPECT_EQ(Text(1, row), kUnknownAnswer);
    EXPECT_TRUE(view.cells[static_cast<size_t>(4 + row)].shown);
  }

  Draw(Category::Options);
  board.MarkAnswers();
  EXPECT_EQ(view.framesColumn, 0);
  EXPECT_EQ(view.frames[1].mark, FrameMark::Wrong);
  EXPECT_TRUE(view.frames[1].shown);
  EXPECT_FALSE(view.frames[0].shown);
  EXPECT_EQ(Text(0, 1), kUnknownAnswer);

  // A new answer puts the frames back at rest around the answers, green and hidden.
  board.BeginAnswer();
  EXPECT_EQ(view.framesColumn, 2);
  for (const AnswerFrame& frame : view.frames) {
    EXPECT_EQ(frame.mark, FrameMark::Plain);
    EXPECT_FALSE(frame.shown);
  }
}

TEST_F(BoardModelTest, ARetryClearsTheWrongAnswersOrKeepsTheAnswer) {
  struct Case {
    const char* name;
    Category category;
    bool analysed;
    std::string codes;
    std::array<int, 2> cursor;
  };
  // Pairs: A0 right next to E0, A2 wrong next to E1, E2 and E3 left empty. Options: A3 (wrong)
  // in the slot.
  const std::vector<Case> cases = {
      {"pairs, analysed: the right row stays, the wrong one goes back",
       Category::Pairs,
       true,
       "Ea* E.a E.a E..",
       {2, 0}},
      {"pairs, not analysed: the answer stays, the cursor on it",
       Category::Pairs,
       false,
       "Eaa E*a E.. E..",
       {1, 1}},
      {"options, analysed: the option goes back",
       Category::Options,
       true,
       "E#* E#a ##a ##a",
       {2, 0}},
      {"options, not analysed: the option stays in the slot",
       Category::Options,
       false,
       "E#. *#a ##a ##a",
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.category);
    if (c.category == Category::Pairs) {
      Pair("A0", 0);
      Pair("A2", 1);
    } else {
      board.PlaceAnswer();
    }
    board.MarkAnswers();
    board.HideCursor();
    board.SetUpCorrection(c.analysed ? RowMarks::On : RowMarks::Off);
    EXPECT_EQ(Codes(), c.codes);
    EXPECT_EQ((std::array<int, 2>{cursorColumn, cursorRow}), c.cursor);
    EXPECT_TRUE(view.cursor[2] == 1) << "the cursor is shown again";
    if (c.category == Category::Pairs && c.analysed) {
      EXPECT_FALSE(board.CellAt(1, 2).shown) << "an empty place marked ??? is hidden again";
      EXPECT_EQ(Text(1, 0), "A0");
    }
    if (c.category == Category::Options && c.analysed) {
      EXPECT_EQ(Text(0, 1), kEmptySlot);
    }
  }

  // Options with the slot left empty: after the marks it reads the dots again.
  Draw(Category::Options);
  board.MarkAnswers();
  board.SetUpCorrection(RowMarks::On);
  EXPECT_EQ(Text(0, 1), kEmptySlot);
  ExpectConsistent();
}

TEST_F(BoardModelTest, TheSolutionPutsTheRightAnswersInPlace) {
  for (const bool analysed : {false, true}) {
    SCOPED_TRACE(analysed);
    Draw(Category::Pairs);
    Pair("A3", 0);
    board.ShowSolution(analysed ? RowMarks::On : RowMarks::Off, VerdictFrame::On);
    for (int row = 0; row < kRows; ++row) {
      EXPECT_EQ(view.cells[static_cast<size_t>(4 + row)].text,
                pairAnswers[static_cast<size_t>(row)]);
      EXPECT_TRUE(view.cells[static_cast<size_t>(4 + row)].shown);
      EXPECT_FALSE(view.cells[static_cast<size_t>(8 + row)].shown);
      EXPECT_EQ(view.frames[static_cast<size_t>(row)].shown, analysed);
      if (analysed) {
        EXPECT_EQ(view.frames[static_cast<size_t>(row)].mark, FrameMark::Right);
      }
    }
    EXPECT_EQ(view.big.ink, BigFrameInk::Right);
    EXPECT_TRUE(view.big.shown);
  }

  // Four options: the wrong option goes back, the slot shows the right text, the cell of the
  // right option is framed green; without error detection the big frame stays hidden.
  Draw(Category::Options);
  board.PlaceAnswer();  // "A3"
  board.HideBigFrame();
  board.ShowSolution(RowMarks::Off, VerdictFrame::Off);
  EXPECT_EQ(Text(0, 1), "A2");
  EXPECT_EQ(Codes(), "E#* E#a ##a ##a");
  EXPECT_FALSE(view.cursor[2] == 1);
  EXPECT_EQ(view.framesColumn, 2);
  for (int row = 0; row < kRows; ++row) {
    EXPECT_TRUE(view.cells[static_cast<size_t>(8 + row)].shown);
    EXPECT_EQ(view.frames[static_cast<size_t>(row)].shown, Text(2, row) == "A2") << row;
  }
  EXPECT_EQ(view.frames[2].mark, FrameMark::Right);
  EXPECT_EQ(view.big.ink, BigFrameInk::Right);
  EXPECT_FALSE(view.big.shown);
}

TEST_F(BoardModelTest, TheVerdictColoursTheBigFrame) {
  Draw(Category::Pairs);
  board.HideBigFrame();
  board.ShowVerdict(false);
  EXPECT_EQ(view.big.ink, BigFrameInk::Wrong);
  EXPECT_TRUE(view.big.shown);
  board.ShowVerdict(true);
  EXPECT_EQ(view.big.ink, BigFrameInk::Right);
  // A four-pairs frame set on column 0 stays around the column it was on.
  board.SetAnswerFrame(1, 0, FramePen::Lit, FrameMark::Wrong);
  board.SetAnswerFrame(0, 2, FramePen::AtRest, FrameMark::Plain);
  EXPECT_EQ(view.framesColumn, 1);
  EXPECT_FALSE(view.frames[2].wide);
  EXPECT_TRUE(view.frames[0].wide);
}

}  // namespace
