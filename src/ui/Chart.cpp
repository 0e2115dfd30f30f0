#include "ui/Chart.h"

#include <algorithm>
#include <cmath>

#include "ui/SysUtils.h"
#include "ui/WordWrap.h"

namespace {

constexpr int kGap = 6;  // between labels and the plotting area
// Ends the loop in AxisTicks when the step is tiny against the range. Counting starts at 0, so up
// to 201 ticks can come out.
constexpr int kMaxTicks = 200;
constexpr TColor kGridColour = RgbHex(0xDDDDDD);

// Rounding to two decimals hides the binary error of a computed tick: 0.30000000000000004 is shown
// as 0.3.
std::string TickText(double value) { return FloatToStr(std::round(value * 100.0) / 100.0); }

}  // namespace

std::vector<double> AxisTicks(const TChartAxis& axis) {
  std::vector<double> ticks;
  // The comparisons are negated so that a NaN step or limit also gives no ticks.
  if (!(axis.step > 0.0) || !(axis.max >= axis.min)) return ticks;
  for (int i = 0; i <= kMaxTicks; ++i) {
    // Multiplying keeps rounding errors from adding up. The tolerance below saves the last tick:
    // from 0 to 0.3 by 0.1, 3 * 0.1 comes out just above 0.3 and would otherwise be dropped.
    const double value = axis.min + i * axis.step;
    if (value > axis.max + axis.step * 1e-9) break;
    ticks.push_back(value);
  }
  return ticks;
}

TChart::TChart(TComponent* owner) : TCustomControl(owner) {
  SetColor(clWindow);
  // Gives plot_ its first value too, since SetBounds runs UpdateLayout.
  SetBounds(0, 0, 300, 160);
}

void TChart::SetBars(std::vector<TChartBar> bars) {
  if (bars == bars_) return;
  bars_ = std::move(bars);
  // No new layout: the margins depend on the axes, the font and the bottom title, not on the bars.
  Invalidate();
}

void TChart::SetLines(std::vector<TChartLine> lines) {
  if (lines == lines_) return;
  lines_ = std::move(lines);
  Invalidate();
}

const std::vector<double>& TChart::Line() const {
  static const std::vector<double> kNone;
  return lines_.empty() ? kNone : lines_.front().values;
}

void TChart::SetLine(std::vector<double> line) {
  if (line.empty()) {
    SetLines({});
    return;
  }
  SetLines({TChartLine{std::move(line), lineColor_}});
}

void TChart::SetLineColor(TColor color) {
  if (color == lineColor_) return;
  lineColor_ = color;
  if (!lines_.empty()) lines_.front().color = color;
  Invalidate();
}

void TChart::SetLeftAxis(const TChartAxis& axis) {
  if (axis == leftAxis_) return;
  leftAxis_ = axis;
  UpdateLayout();
  Invalidate();
}

void TChart::SetRightAxis(const TChartAxis& axis) {
  if (axis == rightAxis_) return;
  rightAxis_ = axis;
  UpdateLayout();
  Invalidate();
}

void TChart::SetBottomLabels(std::vector<std::string> labels) {
  if (labels == bottomLabels_) return;
  bottomLabels_ = std::move(labels);
  // The row for these labels is reserved even when there are none, so plot_ does not change.
  Invalidate();
}

void TChart::SetBottomTitle(const std::string& title) {
  if (title == bottomTitle_) return;
  bottomTitle_ = title;
  UpdateLayout();
  Invalidate();
}

void TChart::SetBounds(int left, int top, int width, int height) {
  TCustomControl::SetBounds(left, top, width, height);
  UpdateLayout();
}

void TChart::FontChanged() {
  UpdateLayout();
  Invalidate();
}

void TChart::UpdateLayout() {
  measure_.Font()->Assign(*Font());
  const int lineHeight = measure_.TextHeight("W");
  auto widest = [this](const TChartAxis& axis) {
    int width = 0;
    for (const double tick : AxisTicks(axis)) {
      width = std::max(width, measure_.TextWidth(TickText(tick)));
    }
    return width;
  };
  const int left = kGap + widest(leftAxis_) + kGap;
  const int right = kGap + widest(rightAxis_) + kGap;
  bottomLines_ = BottomTitleLines();
  // The axis titles stand above the axes; the bar labels and the bottom title below.
  const int top = lineHeight + kGap;
  const int bottom = lineHeight + 2 + static_cast<int>(bottomLines_.size()) * lineHeight + kGap / 2;
  plot_ = {left, top, std::max(left, Width() - right), std::max(top, Height() - bottom)};
}

std::vector<std::string> TChart::BottomTitleLines() const {
  return WrapWords(measure_, bottomTitle_, Width());
}

TRect TChart::AxisTitleRect(const TChartAxis& axis) const {
  if (axis.title.empty()) return {};
  const bool left = &axis == &leftAxis_;
  const int width = measure_.TextWidth(axis.title);
  const int x = left ? std::max(0, plot_.Left - width / 2) : plot_.Right - width / 2;
  const int clamped = std::clamp(x, 0, std::max(0, Width() - width));
  return {clamped, 0, clamped + width, measure_.TextHeight("W")};
}

std::vector<TChartTitle> TChart::Titles() const {
  std::vector<TChartTitle> titles;
  for (const TChartAxis* axis : {&leftAxis_, &rightAxis_})
    if (!axis->title.empty()) titles.push_back({axis->title, AxisTitleRect(*axis)});
  for (TChartTitle& line : BottomTitles()) titles.push_back(std::move(line));
  return titles;
}

std::vector<TChartTitle> TChart::BottomTitles() const {
  std::vector<TChartTitle> titles;
  const int lineHeight = measure_.TextHeight("W");
  int y = plot_.Bottom + 2 + lineHeight;
  for (const std::string& line : bottomLines_) {
    // Centred under the plot where it fits there, else within the chart.
    const int width = measure_.TextWidth(line);
    const int x =
        std::clamp(plot_.Left + (plot_.Width() - width) / 2, 0, std::max(0, Width() - width));
    titles.push_back({line, {x, y, x + width, y + lineHeight}});
    y += lineHeight;
  }
  return titles;
}

int TChart::ValueY(const TChartAxis& axis, double value) const {
  const double span = axis.max - axis.min;
  // Avoids a division by zero, and keeps std::clamp from getting its limits in the wrong order.
  if (!(span > 0.0)) return plot_.Bottom - 1;
  const double clamped = std::clamp(value, axis.min, axis.max);
  const double fraction = (clamped - axis.min) / span;
  // Bottom is exclusive, so min falls on row Bottom - 1 and max on row Top. In an area 101 pixels
  // high, 25 on a 0 to 100 axis lies 25 rows above the lowest.
  return plot_.Bottom - 1 - static_cast<int>(std::lround(fraction * (plot_.Height() - 1)));
}

double TChart::SlotWidth() const {
  return bars_.empty() ? 0.0 : static_cast<double>(plot_.Width()) / bars_.size();
}

TRect TChart::BarRect(int index) const {
  if (index < 0 || index >= static_cast<int>(bars_.size())) return {};
  const double slot = SlotWidth();
  const int x1 = plot_.Left + static_cast<int>(index * slot);
  // Computed just as the next bar's x1, so neighbouring slots meet without holes or overlaps when
  // the width does not divide evenly.
  const int x2 = plot_.Left + static_cast<int>((index + 1) * slot);
  // Bars leave a gap between them when there is room for one.
  const int gap = x2 - x1 >= 4 ? std::max(1, (x2 - x1) / 5) : 0;
  const double value = bars_[static_cast<size_t>(index)].value;
  // Bars grow from zero, or from the nearer end of the axis when zero is off it: on a 20 to 100
  // axis they stand on the bottom row, and negative values hang below the zero row.
  const int base = ValueY(leftAxis_, std::clamp(0.0, leftAxis_.min, leftAxis_.max));
  const int y = ValueY(leftAxis_, value);
  // A 10 pixel slot has a gap of 2, one on each side, leaving a bar 8 wide. The inner max keeps a
  // bar at least one pixel wide when slots are narrower than that.
  return {x1 + gap / 2, std::min(y, base), std::max(x1 + gap / 2 + 1, x2 - (gap - gap / 2)),
          std::max(y, base) + 1};
}

TPoint TChart::LinePoint(int line, int index) const {
  const double slot = SlotWidth();
  const int x = plot_.Left + static_cast<int>((index + 0.5) * slot);
  return {x,
          ValueY(rightAxis_, lines_[static_cast<size_t>(line)].values[static_cast<size_t>(index)])};
}

void TChart::PaintLine(TCanvas& canvas, int line) {
  const TChartLine& l = lines_[static_cast<size_t>(line)];
  const int points = std::min(static_cast<int>(l.values.size()), static_cast<int>(bars_.size()));
  canvas.Pen()->SetColor(l.color);
  canvas.Pen()->SetStyle(TPenStyle::psSolid);
  canvas.Pen()->SetWidth(2);
  int drawn = 0;
  for (int i = 0; i < points; ++i) {
    if (std::isnan(l.values[static_cast<size_t>(i)])) continue;
    const TPoint p = LinePoint(line, i);
    if (drawn++ == 0) {
      canvas.MoveTo(p.x, p.y);
    } else {
      canvas.LineTo(p.x, p.y);
    }
  }
  // Marks on the points while they stand apart, and on a point that has no line to it.
  if (SlotWidth() >= 8.0 || drawn == 1) {
    canvas.Brush()->SetColor(l.color);
    for (int i = 0; i < points; ++i) {
      if (std::isnan(l.values[static_cast<size_t>(i)])) continue;
      const TPoint p = LinePoint(line, i);
      canvas.FillRect({p.x - 2, p.y - 2, p.x + 3, p.y + 3});
    }
  }
  canvas.Pen()->SetWidth(1);
}

void TChart::PaintAxisLabels(TCanvas& canvas, const TChartAxis& axis) {
  const bool left = &axis == &leftAxis_;
  for (const double tick : AxisTicks(axis)) {
    const std::string text = TickText(tick);
    const TSize extent = canvas.TextExtent(text);
    const int y = ValueY(axis, tick) - extent.cy / 2;
    const int x = left ? plot_.Left - kGap - extent.cx : plot_.Right + kGap;
    canvas.TextOut(x, y, text);
  }
  if (!axis.title.empty()) {
    const TRect at = AxisTitleRect(axis);
    canvas.TextOut(at.Left, at.Top, axis.title);
  }
}

void TChart::PaintBottomLabels(TCanvas& canvas) {
  const int y = plot_.Bottom + 2;
  int freeFrom = plot_.Left;
  // From the right, so that the newest label always shows: it is pushed left to end at the
  // plot's right edge when centring it under its bar would cross that edge, and needs no gap
  // to anything on its right. Every label after it keeps a gap to the one drawn before.
  int freeTo = plot_.Right + kGap;
  const int count =
      std::min(static_cast<int>(bottomLabels_.size()), static_cast<int>(bars_.size()));
  for (int i = count - 1; i >= 0; --i) {
    const std::string& text = bottomLabels_[static_cast<size_t>(i)];
    const int width = canvas.TextWidth(text);
    const int centre = plot_.Left + static_cast<int>((i + 0.5) * SlotWidth());
    const int x = std::clamp(centre - width / 2, 0, std::max(0, plot_.Right - width));
    if (x + width + kGap > freeTo || (i != count - 1 && x < freeFrom - kGap)) continue;
    canvas.TextOut(x, y, text);
    freeTo = x;
  }
}

void TChart::Paint(TCanvas& canvas) {
  canvas.Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect({0, 0, Width(), Height()});
  if (plot_.IsEmpty()) return;

  // Grid lines at the left axis's ticks, then the bars, the line and the frame over them.
  canvas.Brush()->SetColor(kGridColour);
  for (const double tick : AxisTicks(leftAxis_)) {
    const int y = ValueY(leftAxis_, tick);
    canvas.FillRect({plot_.Left, y, plot_.Right, y + 1});
  }
  for (int i = 0; i < static_cast<int>(bars_.size()); ++i) {
    canvas.Brush()->SetColor(bars_[static_cast<size_t>(i)].color);
    canvas.FillRect(BarRect(i));
  }
  for (int line = 0; line < static_cast<int>(lines_.size()); ++line) PaintLine(canvas, line);
  canvas.Brush()->SetColor(clGray);
  canvas.FrameRect(plot_);

  canvas.Font()->Assign(*Font());
  canvas.Brush()->SetStyle(TBrushStyle::bsClear);
  PaintAxisLabels(canvas, leftAxis_);
  PaintAxisLabels(canvas, rightAxis_);
  PaintBottomLabels(canvas);
  for (const TChartTitle& line : BottomTitles())
    canvas.TextOut(line.rect.Left, line.rect.Top, line.text);
}
