#pragma once
// TListGrid: rows of texts under a header of columns, one row selected, with a vertical
// scroll bar when the rows do not all fit. A click on a row selects it; with the focus, the
// arrow keys, Page Up / Page Down, Home and End move the selection, and the view follows it.
// The scroll bar (or code through SetTopRow) moves the view without touching the selection.
// OnChange fires when the user's click or key changes the selected row, not when code sets
// ItemIndex.

#include <string>
#include <vector>

#include "ui/WinControl.h"

class TScrollBar;

struct TGridColumn {
  std::string caption;
  int width = 80;  // pixels; 0 or less takes whatever width the columns before it leave
  TAlignment alignment = TAlignment::taLeftJustify;
};

class TListGrid : public TCustomControl {
 public:
  explicit TListGrid(TComponent* owner);
  std::string ClassName() const override { return "TListGrid"; }

  const std::vector<TGridColumn>& Columns() const { return columns_; }
  void SetColumns(std::vector<TGridColumn> columns);
  bool ShowHeader() const { return showHeader_; }
  void SetShowHeader(bool show);

  // The rows replace the old ones: the view goes back to the first row and the selection is
  // cleared. A row may hold fewer texts than there are columns.
  void SetRows(std::vector<std::vector<std::string>> rows);
  // Adds rows at the end; the view and the selection stay where they are.
  void AppendRows(std::vector<std::vector<std::string>> rows);
  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<std::string>& Row(int index) const { return rows_[static_cast<size_t>(index)]; }

  int ItemIndex() const { return itemIndex_; }
  // -1 clears the selection; other values are clamped to the rows. The view scrolls so that
  // the selected row shows.
  void SetItemIndex(int index);
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);

  // The height of a row: the font's line height and a small margin, or the least height given
  // (for rows a finger chooses); the header keeps the line's height.
  int RowHeight() const { return rowHeight_; }
  int MinRowHeight() const { return minRowHeight_; }
  void SetMinRowHeight(int height);
  // How many whole rows fit below the header.
  int VisibleRows() const;
  // The rectangle of a row in the grid's coordinates (empty when it is scrolled out of view),
  // and the row under a point (-1 for the header, the empty space or the scroll bar).
  TRect RowRect(int row) const;
  int RowAt(int x, int y) const;
  // The rows' area: inside the border, below the header, left of the scroll bar.
  TRect RowsRect() const;
  TScrollBar* ScrollBar() const { return scrollBar_; }
  // The width a text of a column has inside its cell's padding at the grid's present width (0
  // for a column that is not there), so that a layout can see whether its texts fit.
  int TextRoom(int column) const;

  TNotifyEvent OnChange;
  // Fires when another row comes to the top of the view (the scroll bar, a key, code), so that
  // an owner that reads its rows a page at a time can read the next one.
  TNotifyEvent OnScroll;

  bool FocusOnClick() const override { return true; }
  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // Three rows a notch, the selection left where it is.
  bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void KeyDown(int& key, TShiftState shift) override;
  void FontChanged() override;
  void EnabledChanged() override { Invalidate(); }
  void DoEnter() override;
  void DoExit() override;

 private:
  // The widths the columns get at the grid's present width.
  std::vector<int> ColumnWidths() const;
  int HeaderHeight() const { return showHeader_ ? headerHeight_ : 0; }
  int MaxTopRow() const;
  // Places the scroll bar and gives it the rows' range; shown only when rows are hidden.
  void UpdateScrollBar();
  void MeasureRows();
  // A user's choice of row: selects it and fires OnChange when it differs.
  void Choose(int index);
  void PaintCell(TCanvas& canvas, const TRect& cell, const std::string& text, TAlignment alignment);

  std::vector<TGridColumn> columns_;
  std::vector<std::vector<std::string>> rows_;
  bool showHeader_ = true;
  int itemIndex_ = -1;
  int topRow_ = 0;
  int rowHeight_ = 18;
  int headerHeight_ = 18;
  int minRowHeight_ = 0;
  TScrollBar* scrollBar_ = nullptr;
  TCanvas measure_;
};
