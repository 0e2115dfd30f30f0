#include "ui/ListGrid.h"

#include <algorithm>
#include <iterator>

#include "ui/ScrollBar.h"
#include "ui/WidgetPaint.h"

namespace {

// Rows a notch of the mouse wheel scrolls.
constexpr int kWheelRows = 3;

constexpr int kBorder = 2;  // the sunken border
constexpr int kCellPadding = 4;

}  // namespace

TListGrid::TListGrid(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  SetTabStop(true);
  scrollBar_ = new TScrollBar(this);
  scrollBar_->SetName("ScrollBar");
  scrollBar_->SetVisible(false);
  scrollBar_->SetParent(this);
  // The bar reports the user's moves here. SetTopRow then hands back the position the bar already
  // has, which SetPosition ignores, so the two do not loop.
  scrollBar_->OnChange = [this](TObject*) { SetTopRow(scrollBar_->Position()); };
  MeasureRows();
  SetBounds(0, 0, 200, 150);
}

void TListGrid::MeasureRows() {
  measure_.Font()->Assign(*Font());
  headerHeight_ = measure_.TextHeight("W") + 4;
  rowHeight_ = std::max(headerHeight_, minRowHeight_);
}

void TListGrid::SetMinRowHeight(int height) {
  if (minRowHeight_ == height) return;
  minRowHeight_ = height;
  MeasureRows();
  UpdateScrollBar();
  Invalidate();
}

void TListGrid::FontChanged() {
  MeasureRows();
  UpdateScrollBar();
  Invalidate();
}

void TListGrid::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  if (scrollBar_ == nullptr) return;  // still being built
  UpdateScrollBar();
}

void TListGrid::SetColumns(std::vector<TGridColumn> columns) {
  columns_ = std::move(columns);
  Invalidate();
}

void TListGrid::SetShowHeader(bool show) {
  if (showHeader_ == show) return;
  showHeader_ = show;
  UpdateScrollBar();
  Invalidate();
}

void TListGrid::SetRows(std::vector<std::vector<std::string>> rows) {
  rows_ = std::move(rows);
  itemIndex_ = -1;
  topRow_ = 0;
  UpdateScrollBar();
  Invalidate();
}

void TListGrid::AppendRows(std::vector<std::vector<std::string>> rows) {
  if (rows.empty()) return;
  rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
               std::make_move_iterator(rows.end()));
  UpdateScrollBar();
  Invalidate();
}

TRect TListGrid::RowsRect() const {
  const int right = Width() - kBorder - (scrollBar_->Visible() ? scrollBar_->Width() : 0);
  return {kBorder, kBorder + HeaderHeight(), std::max(kBorder, right),
          std::max(kBorder + HeaderHeight(), Height() - kBorder)};
}

int TListGrid::VisibleRows() const {
  // Only whole rows count. With 18-pixel rows and a header, a height of 150 leaves 150 - 4 - 18 =
  // 128 pixels, so 7 rows fit and 2 pixels stay over.
  const int space = Height() - 2 * kBorder - HeaderHeight();
  return std::max(0, space / rowHeight_);
}

int TListGrid::MaxTopRow() const { return std::max(0, RowCount() - VisibleRows()); }

void TListGrid::UpdateScrollBar() {
  const int visible = VisibleRows();
  const bool needed = RowCount() > visible;
  const int top = kBorder + HeaderHeight();
  scrollBar_->SetBounds(Width() - kBorder - 17, top, 17, std::max(0, Height() - kBorder - top));
  // Fewer rows or a taller grid can leave topRow_ past the end, so it is pulled back before the
  // bar gets it. With 20 rows and 7 visible, the range is 0 to 13 and the page 7.
  topRow_ = std::clamp(topRow_, 0, MaxTopRow());
  scrollBar_->SetParams(topRow_, 0, MaxTopRow(), std::max(1, visible));
  scrollBar_->SetLargeChange(std::max(1, visible - 1));
  scrollBar_->SetVisible(needed);
}

void TListGrid::SetTopRow(int row) {
  row = std::clamp(row, 0, MaxTopRow());
  if (row == topRow_) return;
  topRow_ = row;
  scrollBar_->SetPosition(row);
  Invalidate();
  if (OnScroll) OnScroll(this);
}

bool TListGrid::MouseWheel(TShiftState, int wheelDelta, TPoint) {
  const int notches = wheelDelta / kWheelDelta;
  if (notches == 0 || MaxTopRow() == 0) return false;
  SetTopRow(topRow_ - notches * kWheelRows);
  return true;
}

void TListGrid::SetItemIndex(int index) {
  index = RowCount() == 0 || index < 0 ? -1 : std::min(index, RowCount() - 1);
  // This runs even when the index is unchanged, so selecting the same row again brings it back
  // into view. With 7 rows visible from row 0, index 9 makes the top row 9 - 7 + 1 = 3.
  if (index >= 0) {
    if (index < topRow_) SetTopRow(index);
    const int visible = std::max(1, VisibleRows());
    if (index >= topRow_ + visible) SetTopRow(index - visible + 1);
  }
  if (index == itemIndex_) return;
  itemIndex_ = index;
  Invalidate();
}

void TListGrid::Choose(int index) {
  const int before = itemIndex_;
  SetItemIndex(index);
  // Compared after clamping, so Down on the last row fires nothing.
  if (itemIndex_ != before && OnChange) OnChange(this);
}

TRect TListGrid::RowRect(int row) const {
  if (row < topRow_ || row >= topRow_ + VisibleRows() || row >= RowCount()) return {};
  const TRect area = RowsRect();
  const int top = area.Top + (row - topRow_) * rowHeight_;
  return {area.Left, top, area.Right, top + rowHeight_};
}

int TListGrid::RowAt(int x, int y) const {
  const TRect area = RowsRect();
  if (!area.Contains({x, y})) return -1;
  const int row = topRow_ + (y - area.Top) / rowHeight_;
  // The area can end in a strip too low for a whole row; a point there gives -1, just as RowRect
  // gives that row no rectangle.
  return row < RowCount() && row < topRow_ + VisibleRows() ? row : -1;
}

std::vector<int> TListGrid::ColumnWidths() const {
  std::vector<int> widths;
  int used = 0;
  const int total = RowsRect().Width();
  for (const auto& column : columns_) {
    // used holds the widths to the left only. In 179 pixels, widths of 80, 0 and 50 become 80, 99
    // and 50, and Paint drops the third because it starts at the right edge.
    const int width = column.width > 0 ? column.width : std::max(0, total - used);
    widths.push_back(width);
    used += width;
  }
  return widths;
}

int TListGrid::TextRoom(int column) const {
  const std::vector<int> widths = ColumnWidths();
  if (column < 0 || column >= static_cast<int>(widths.size())) return 0;
  // A column that starts past the rows' right edge is not shown at all, and one that reaches
  // past it is cut there.
  int left = RowsRect().Left;
  for (int c = 0; c < column; ++c) left += widths[static_cast<size_t>(c)];
  const int right = std::min(RowsRect().Right, left + widths[static_cast<size_t>(column)]);
  return std::max(0, right - left - 2 * kCellPadding);
}

void TListGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A handler run by the base call may destroy the grid; the expired token then stops the method
  // before it touches a member.
  const auto alive = LifeToken();
  TCustomControl::MouseDown(button, shift, x, y);
  if (alive.expired() || button != TMouseButton::mbLeft || !Enabled()) return;
  const int row = RowAt(x, y);
  if (row >= 0) Choose(row);
}

void TListGrid::KeyDown(int& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (RowCount() == 0) return;
  // A page is one row less than the view, but at least 1, so the keys still move in a very low
  // grid.
  const int page = std::max(1, VisibleRows() - 1);
  // Without a selection, Up and Down select the top row in view, and the page keys count from it.
  const int current = itemIndex_ < 0 ? topRow_ : itemIndex_;
  switch (key) {
    case vk::Up:
      Choose(itemIndex_ < 0 ? current : std::max(0, current - 1));
      break;
    case vk::Down:
      Choose(itemIndex_ < 0 ? current : current + 1);
      break;
    case vk::Prior:
      Choose(std::max(0, current - page));
      break;
    case vk::Next:
      Choose(current + page);
      break;
    case vk::Home:
      Choose(0);
      break;
    case vk::End:
      Choose(RowCount() - 1);
      break;
    default:
      return;
  }
  // Zero marks the key as used; on an empty grid, or for other keys, it stays as it was.
  key = 0;
}

void TListGrid::DoEnter() {
  Invalidate();
  TCustomControl::DoEnter();
}

void TListGrid::DoExit() {
  Invalidate();
  TCustomControl::DoExit();
}

void TListGrid::PaintCell(TCanvas& canvas, const TRect& cell, const std::string& text,
                          TAlignment alignment) {
  const TRect inner{cell.Left + kCellPadding, cell.Top, cell.Right - kCellPadding, cell.Bottom};
  if (inner.Width() <= 0) return;
  const TSize extent = canvas.TextExtent(text);
  int x = inner.Left;
  // The lower limit makes text wider than the cell start at the left edge, so its beginning shows.
  if (alignment == TAlignment::taRightJustify) x = std::max(inner.Left, inner.Right - extent.cx);
  if (alignment == TAlignment::taCenter) {
    x = std::max(inner.Left, inner.Left + (inner.Width() - extent.cx) / 2);
  }
  canvas.TextRect(inner, x, cell.Top + (cell.Height() - extent.cy) / 2, text);
}

void TListGrid::Paint(TCanvas& canvas) {
  TRect rect{0, 0, Width(), Height()};
  widgets::SunkenBorder(canvas, rect);
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(rect);
  canvas.Font()->Assign(*Font());
  const std::vector<int> widths = ColumnWidths();
  const TRect area = RowsRect();

  if (showHeader_) {
    int x = area.Left;
    for (size_t c = 0; c < columns_.size() && x < area.Right; ++c) {
      TRect face{x, kBorder, std::min(area.Right, x + widths[c]), kBorder + HeaderHeight()};
      x += widths[c];
      widgets::ButtonBorder(canvas, face, widgets::ButtonLook::Raised);
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(clBtnFace);
      canvas.FillRect(face);
      canvas.Font()->SetColor(clBtnText);
      canvas.Brush()->SetStyle(TBrushStyle::bsClear);
      PaintCell(canvas, face, columns_[c].caption, columns_[c].alignment);
    }
    if (x < area.Right) {
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(clBtnFace);
      canvas.FillRect({x, kBorder, area.Right, kBorder + HeaderHeight()});
    }
  }

  const int last = std::min(RowCount(), topRow_ + VisibleRows());
  for (int r = topRow_; r < last; ++r) {
    const TRect line = RowRect(r);
    const bool selected = r == itemIndex_;
    if (selected) {
      canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
      canvas.Brush()->SetColor(Enabled() ? clHighlight : clBtnShadow);
      canvas.FillRect(line);
    }
    canvas.Font()->SetColor(!Enabled() ? clGrayText : selected ? clHighlightText : Font()->Color());
    canvas.Brush()->SetStyle(TBrushStyle::bsClear);
    const auto& cells = rows_[static_cast<size_t>(r)];
    int x = line.Left;
    for (size_t c = 0; c < columns_.size() && x < line.Right; ++c) {
      const TRect cell{x, line.Top, std::min(line.Right, x + widths[c]), line.Bottom};
      x += widths[c];
      if (c < cells.size()) PaintCell(canvas, cell, cells[c], columns_[c].alignment);
    }
    if (selected && Focused()) widgets::FocusRect(canvas, line);
  }
}
