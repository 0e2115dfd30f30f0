#pragma once
// BoardModel: the task board of a training as data. It holds what every cell shows (its text,
// whether its panel and its text are shown), the cursor, the four answer frames and the big
// frame, and it does the board's work: putting answers in place and taking them back, the cursor
// steps, judging an answer by its texts, marking the rows, the correction set-up and the
// solution. The cell codes, the cursor and the last click live in the exercise state, which the
// engine writes when it draws a task; the model works on them there. It knows no widget: the
// window drives it with the inputs and shows what it says through a BoardView.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codes/CellCode.h"
#include "training/model/BoardView.h"

// The text of an empty answer slot (four options) and of an empty answer place.
inline constexpr const char* kEmptySlot = ".......................";
inline constexpr const char* kUnknownAnswer = "???";

// The pen of an answer frame, by the numbers SetAnswerFrame takes.
enum class FrameMark : int {
  Plain = 0,  // green, as at rest
  Right = 1,  // the light green of a right answer
  Wrong = 2,  // red
};

// The pen of the big frame: yellow while answering, then the verdict's colour.
enum class BigFrameInk { Answering, Right, Wrong };

enum class BoardDirection { Left, Right };

// Whether a cell (its panel and its text) or the cursor is seen.
enum class Visibility { Hidden, Shown };

// The order of the columns on the screen: the expressions at the left edge and the answers at
// the right, or mirrored.
enum class BoardOrder { Plain, Mirrored };

// Error analysis: the rows are marked by their verdicts, and the wrong answers go back before a
// correction.
enum class RowMarks { Off, On };

// Error detection: the big frame shows the verdict.
enum class VerdictFrame { Off, On };

// An answer frame lit with its mark, or back at rest.
enum class FramePen { Lit, AtRest };

// The mouse button of a press: only the left one selects and places.
enum class PressButton { Left, Other };

// The fields of the exercise state the board works on and reads.
struct BoardRegisters {
  int32_t (&cellState)[3][4];  // [column][row]
  int32_t& cursorColumn;
  int32_t& cursorRow;
  int32_t& clickColumn;
  int32_t& clickRow;
  const int32_t& fieldCount;
  const int32_t& optionCount;
  const std::string& expression;
  const std::array<std::string, 4>& pairExpressions;
  const std::array<std::string, 4>& answers;
  const std::string& correctText;
  const std::array<std::string, 4>& pairAnswers;
};

// What a cell shows: its panel, and the text on it.
struct BoardCell {
  std::string text;
  bool shown = true;      // the cell's panel
  bool textShown = true;  // the text on it
};

struct AnswerFrame {
  FrameMark mark = FrameMark::Plain;
  bool wide = true;  // the pen of a lit frame is 8 pixels wide, the one at rest 2
  bool shown = false;
};

struct BigFrame {
  BigFrameInk ink = BigFrameInk::Answering;
  bool shown = false;
};

class BoardModel {
 public:
  static constexpr int kColumns = 3;
  static constexpr int kRows = 4;
  static constexpr size_t kCells = 12;
  static_assert(static_cast<int>(kCells) == kColumns * kRows);

  BoardModel(BoardRegisters registers, BoardView& view) : r_(registers), view_(view) {}

  // The category of the task on the board: four pairs, or an expression and four options.
  void SetPairs(bool pairs) { pairs_ = pairs; }
  bool Pairs() const { return pairs_; }

  // --- what the board shows ---------------------------------------------------------------
  const BoardCell& CellAt(int column, int row) const { return cells_[Index(column, row)]; }
  int32_t Code(int column, int row) const { return r_.cellState[column][row]; }
  int CursorColumn() const { return r_.cursorColumn; }
  int CursorRow() const { return r_.cursorRow; }
  bool CursorShown() const { return cursorShown_; }
  // The column the answer frames surround.
  int FramesColumn() const { return framesColumn_; }
  const AnswerFrame& Frame(int row) const { return frames_[static_cast<size_t>(row)]; }
  const BigFrame& Big() const { return bigFrame_; }
  // The verdict of each row at the last check.
  bool RowOk(int row) const { return rowOk_[static_cast<size_t>(row)]; }
  // Whether the patient has put an answer on the board: four options, an option in the slot;
  // four pairs, an answer in any of the places.
  bool AnswerOnBoard() const;
  // The number of cells under the cursor (one while a task is answered).
  int CursorCells() const;

  // --- a new task ---------------------------------------------------------------------------
  // Every cell shown with a placeholder text, the cursor hidden on (0,0), the big frame yellow.
  void Reset();
  // Puts the drawn task on the board: its texts, the cells its codes show, and the answers in
  // the order `placed` gives them.
  void LoadTask(const std::array<std::string, 4>& placed);
  // The answer begins: no row judged, the answer frames at rest, the cursor on (2,0).
  void BeginAnswer();

  // --- the cursor ---------------------------------------------------------------------------
  void PutCursor(int column, int row, Visibility visibility);
  void HideCursor();

  // --- the board operations -----------------------------------------------------------------
  void PlaceAnswer();
  void TakeBack();
  void StepDown() { StepInColumn(1); }
  void StepUp() { StepInColumn(-1); }
  // Left and Right as the columns stand on the screen in `order`.
  void StepSideways(BoardDirection direction, BoardOrder order);
  void NextInColumn();
  void SwitchColumn();
  // A press on the text of a cell.
  void PressText(int column, int row, PressButton button);
  // A press on a cell's panel, or on the click catcher that stands for it.
  void PressPanel(int column, int row);

  // --- judging ------------------------------------------------------------------------------
  // Judges the answer on the board by its texts and keeps each row's verdict.
  bool CheckAnswer();
  // What the patient has put in place, trimmed: four options, the slot's option; four pairs,
  // the answer beside each expression in use, top first. Nothing where a place is empty (an
  // empty place reads "???" while it is marked, and is still empty).
  std::vector<std::optional<std::string>> PlacedAnswers() const;
  // The big frame shows the verdict.
  void ShowVerdict(bool right);
  // The rows marked while the answer is judged: right rows green, wrong ones red, empty places
  // reading "???".
  void MarkAnswers();
  // Before a correction: with the rows marked the wrong answers go back, otherwise the answer
  // stays and the cursor comes back on it.
  void SetUpCorrection(RowMarks marks);
  void ClearWrongAnswers();
  // The right answers in place and framed green; with the verdict framed, the big frame too.
  void ShowSolution(RowMarks marks, VerdictFrame frame);
  void MarkSolution(RowMarks marks, VerdictFrame frame);

  // --- the frames ---------------------------------------------------------------------------
  // Puts the answer frames around the cells of `column` (for column 0 of a four-pairs task they
  // stay where they are) and lights the frame of `row` with `mark`, or puts it at rest.
  void SetAnswerFrame(int column, int row, FramePen pen, FrameMark mark);
  // All four frames around column 2, at rest and hidden.
  void RestAnswerFrames();
  void HideAnswerFrames();
  // All four frames around column 2 and hidden, their pens as they were (a new layout).
  void ParkAnswerFrames();
  void LightBigFrame(BigFrameInk ink);
  void HideBigFrame();

 private:
  static size_t Index(int column, int row) {
    return static_cast<size_t>(column) * kRows + static_cast<size_t>(row);
  }
  BoardCell& CellRef(int column, int row) { return cells_[Index(column, row)]; }
  int32_t& CodeAt(int column, int row) { return r_.cellState[column][row]; }
  int Fields() const;
  bool CursorOnSlot() const { return r_.cursorColumn == 0 && r_.cursorRow == 1; }
  int FirstInColumn(int column, int32_t code) const;
  void SetCell(int column, int row, const std::string& text, Visibility visibility);
  void ShowPanel(int column, int row, Visibility visibility);
  void SetText(int column, int row, const std::string& text);

  // The text moves.
  void PairsMoveTo(int column, int row);
  void SlotMoveTo(int column, int row);
  void MoveAnswerTo(int column, int row);
  void MoveToFirstFreeIn(int column);
  void RevealAndJump(int column, int row);
  void CursorStep(int column, int row);
  void StepInColumn(int delta);

  BoardRegisters r_;
  BoardView& view_;
  bool pairs_ = false;
  std::array<BoardCell, kCells> cells_{};
  bool cursorShown_ = false;
  int framesColumn_ = 2;
  std::array<AnswerFrame, kRows> frames_{};
  BigFrame bigFrame_;
  std::array<bool, kRows> rowOk_{};
};
