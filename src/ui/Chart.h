#pragma once
// TChart: a bar chart with lines over it. Each bar has its own colour and is measured on the
// left axis; each line has one value per bar, measured on the right axis (a second scale, for a
// quantity of another kind), and a value that is not a number (NaN) leaves that bar without a
// point of the line: the line runs on from its point before to its point after. Both axes carry
// tick labels and a title above them; labels under the bars are shown where they fit without
// overlapping, and the label of the last bar always. The title under the bars goes on over as
// many lines as the chart's width needs, broken between words.

#include <string>
#include <vector>

#include "ui/WinControl.h"

struct TChartAxis {
  double min = 0.0;
  double max = 100.0;
  double step = 20.0;  // between tick labels (and grid lines, on the left axis)
  std::string title;
  bool operator==(const TChartAxis&) const = default;
};

struct TChartBar {
  double value = 0.0;
  TColor color = clNavy;
  bool operator==(const TChartBar&) const = default;
};

// A title as the chart paints it: the text and the rectangle it takes, in the chart's
// coordinates.
struct TChartTitle {
  std::string text;
  TRect rect;
};

struct TChartLine {
  std::vector<double> values;  // one per bar; NaN: no point at that bar
  TColor color = clBlue;
  bool operator==(const TChartLine&) const = default;
};

class TChart : public TCustomControl {
 public:
  explicit TChart(TComponent* owner);
  std::string ClassName() const override { return "TChart"; }

  const std::vector<TChartBar>& Bars() const { return bars_; }
  void SetBars(std::vector<TChartBar> bars);
  // The lines, drawn in order over the bars.
  const std::vector<TChartLine>& Lines() const { return lines_; }
  void SetLines(std::vector<TChartLine> lines);
  // One line of LineColor(), the only one; empty draws no line.
  const std::vector<double>& Line() const;
  void SetLine(std::vector<double> line);
  TColor LineColor() const { return lineColor_; }
  // The colour of SetLine's line (and of the first line set otherwise).
  void SetLineColor(TColor color);
  const TChartAxis& LeftAxis() const { return leftAxis_; }
  void SetLeftAxis(const TChartAxis& axis);
  const TChartAxis& RightAxis() const { return rightAxis_; }
  void SetRightAxis(const TChartAxis& axis);
  // One label per bar, and a title under them.
  void SetBottomLabels(std::vector<std::string> labels);
  const std::string& BottomTitle() const { return bottomTitle_; }
  void SetBottomTitle(const std::string& title);

  // The plotting area inside the axes, the rectangle of bar i and the point of the line at
  // bar i, in the chart's coordinates.
  TRect PlotRect() const { return plot_; }
  // The axes' titles and the lines of the bottom title, where they are painted, so that a
  // layout can see whether they fit and stand apart.
  std::vector<TChartTitle> Titles() const;
  TRect BarRect(int index) const;
  TPoint LinePoint(int index) const { return LinePoint(0, index); }
  TPoint LinePoint(int line, int index) const;

  void SetBounds(int left, int top, int width, int height) override;

 protected:
  void Paint(TCanvas& canvas) override;
  void FontChanged() override;

 private:
  // Measures the tick labels and titles and places the plotting area between them.
  void UpdateLayout();
  // The bottom title broken into the lines the chart's width holds.
  std::vector<std::string> BottomTitleLines() const;
  TRect AxisTitleRect(const TChartAxis& axis) const;
  // The lines of the bottom title, centred under the plot where they fit there.
  std::vector<TChartTitle> BottomTitles() const;
  int ValueY(const TChartAxis& axis, double value) const;
  // The x range of bar i's slot.
  double SlotWidth() const;
  // The tick labels and title of leftAxis_ or rightAxis_, on its side of the plot.
  void PaintAxisLabels(TCanvas& canvas, const TChartAxis& axis);
  void PaintBottomLabels(TCanvas& canvas);
  void PaintLine(TCanvas& canvas, int line);

  std::vector<TChartBar> bars_;
  std::vector<TChartLine> lines_;
  TColor lineColor_ = clBlue;
  TChartAxis leftAxis_;
  TChartAxis rightAxis_{0.0, 10.0, 2.0, ""};
  std::vector<std::string> bottomLabels_;
  std::string bottomTitle_;
  std::vector<std::string> bottomLines_;
  TRect plot_;
  // Measuring changes nothing that is seen; the queries measure too.
  mutable TCanvas measure_;
};

// The tick values of an axis, from min to max by step (at most a few hundred).
std::vector<double> AxisTicks(const TChartAxis& axis);
