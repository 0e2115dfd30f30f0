#pragma once
// BoardView: what the board model tells the window. The model holds the truth of the board (the
// cells' texts and visibility, the cursor, the answer frames, the big frame); after each change
// it names the piece that changed, and the window reads the model and shows that piece.

class BoardView {
 public:
  virtual ~BoardView() = default;

  // A cell's text or visibility changed.
  virtual void CellChanged(int column, int row) = 0;
  // The cursor was put on a cell, shown or hidden.
  virtual void CursorChanged() = 0;
  // The answer frames moved to another column, changed their pen or were shown or hidden.
  virtual void AnswerFramesChanged() = 0;
  // The big frame changed its colour or was shown or hidden.
  virtual void BigFrameChanged() = 0;
};
