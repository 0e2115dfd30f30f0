// The scroll bar, the list grid and the chart: their input through clicks and keys, and what
// they paint.

#include <cmath>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "ui/Chart.h"
#include "ui/ListGrid.h"
#include "ui/ScrollBar.h"

namespace {

// A colour as the frame shows it (system colours resolved).
TColor Shown(TColor color) {
  const uint32_t p = ColorToPixel(color);
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

using WidgetScrollBarTest = WidgetFixture;

TEST_F(WidgetScrollBarTest, ArrowsPagesAndThumbDrag) {
  auto* bar = Make<TScrollBar>(10, 10, 17, 217);
  bar->SetParams(0, 0, 100, 20);
  bar->SetLargeChange(10);
  int changes = 0;
  bar->OnChange = [&](TObject*) { ++changes; };
  form->Show();
  const TRect up = bar->UpButtonRect();
  const TRect down = bar->DownButtonRect();
  EXPECT_EQ(up.Height(), 17);
  EXPECT_EQ(down.Top, 200);
  // The thumb takes the page's share of the track: 183 * 20 / 120.
  EXPECT_EQ(bar->ThumbRect().Height(), 30);
  EXPECT_EQ(bar->ThumbRect().Top, 17);

  script->Click(18, 10 + down.Top + 5);
  script->Click(18, 10 + down.Top + 5);
  Run();
  EXPECT_EQ(bar->Position(), 2);
  script->Click(18, 10 + 150);  // the track below the thumb
  Run();
  EXPECT_EQ(bar->Position(), 12);
  script->Click(18, 10 + up.Top + 5);
  Run();
  EXPECT_EQ(bar->Position(), 11);
  script->Click(18, 10 + up.Top + 5);
  for (int i = 0; i < 12; ++i) script->Click(18, 10 + up.Top + 5);
  Run();
  EXPECT_EQ(bar->Position(), 0);  // never below Min
  EXPECT_EQ(changes, 4 + 11);

  // Dragging the thumb to the bottom of the track reaches Max, back to the top Min.
  const TRect thumb = bar->ThumbRect();
  script->Press(18, 10 + thumb.Top + 5);
  script->Move(18, 10 + 120);
  script->Move(18, 10 + 300);
  script->Release(18, 10 + 300);
  Run();
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(bar->ThumbRect().Bottom, down.Top);
  script->Press(18, 10 + bar->ThumbRect().Top + 5);
  script->Move(18, 0);
  script->Release(18, 0);
  Run();
  EXPECT_EQ(bar->Position(), 0);

  const int before = changes;
  bar->SetPosition(250);  // code clamps and fires nothing
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(changes, before);
  // The thumb is painted as a button face over the lighter track.
  const TRect t = bar->ThumbRect();
  EXPECT_EQ(PixelAt(18, 10 + (t.Top + t.Bottom) / 2), Shown(clBtnFace));
  EXPECT_EQ(PixelAt(18, 10 + t.Top - 5), Shown(cl3DLight));
}

class WidgetListGridTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    grid = Make<TListGrid>(10, 10, 300, 0);
    grid->SetColumns({{"Data", 100, TAlignment::taLeftJustify},
                      {"Wynik", 60, TAlignment::taRightJustify},
                      {"Uwagi", 0, TAlignment::taLeftJustify}});
    // A header and exactly eight rows fit.
    grid->SetHeight(4 + 9 * grid->RowHeight());
    std::vector<std::vector<std::string>> rows;
    rows.reserve(30);
    for (int i = 0; i < 30; ++i) rows.push_back({"wiersz " + std::to_string(i), "1"});
    grid->SetRows(rows);
    grid->OnChange = [this](TObject*) { ++changes; };
    form->Show();
  }
  // The centre of row i in screen coordinates.
  TPoint RowCentre(int i) const {
    const TRect r = grid->RowRect(i);
    return grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  TListGrid* grid = nullptr;
  int changes = 0;
};

TEST_F(WidgetListGridTest, ClickSelectsAndKeysMoveTheSelectionWithTheView) {
  EXPECT_EQ(grid->VisibleRows(), 8);
  EXPECT_TRUE(grid->ScrollBar()->Visible());
  EXPECT_EQ(grid->ItemIndex(), -1);
  const TPoint p = RowCentre(3);
  script->Click(p.x, p.y);
  Run();
  EXPECT_EQ(grid->ItemIndex(), 3);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(grid->Focused());

  struct Step {
    int key;
    int item;
    int top;
  };
  const std::vector<Step> steps = {
      {vk::Down, 4, 0},   {vk::Next, 11, 4},   {vk::Up, 10, 4},  {vk::End, 29, 22},
      {vk::Down, 29, 22}, {vk::Prior, 22, 22}, {vk::Home, 0, 0}, {vk::Up, 0, 0},
  };
  for (const auto& step : steps) {
    script->Key(step.key);
    Run();
    EXPECT_EQ(grid->ItemIndex(), step.item) << step.key;
    EXPECT_EQ(grid->TopRow(), step.top) << step.key;
  }
  EXPECT_EQ(changes, 1 + 6);  // the keys that could not move fired nothing
}

TEST_F(WidgetListGridTest, ScrollBarMovesTheViewOnlyAndCodeFiresNothing) {
  grid->SetItemIndex(2);
  const TScrollBar* bar = grid->ScrollBar();
  const TPoint down = bar->ClientToScreen({8, bar->DownButtonRect().Top + 4});
  script->Click(down.x, down.y);
  script->Click(down.x, down.y);
  Run();
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(grid->ItemIndex(), 2);
  grid->SetItemIndex(25);  // scrolls it into view
  EXPECT_EQ(grid->TopRow(), 18);
  EXPECT_EQ(changes, 0);
  grid->SetItemIndex(99);
  EXPECT_EQ(grid->ItemIndex(), 29);
  // A row count that fits needs no scroll bar; new rows clear the selection.
  grid->SetRows({{"a"}, {"b"}});
  EXPECT_FALSE(grid->ScrollBar()->Visible());
  EXPECT_EQ(grid->ItemIndex(), -1);
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_EQ(grid->RowAt(50, grid->RowsRect().Top + 3 * grid->RowHeight()), -1);
}

// The wheel scrolls the grid under the pointer three rows a notch, over its rows or its scroll
// bar, and leaves the selection alone; a modal form above takes the wheel from it.
TEST_F(WidgetListGridTest, WheelScrollsTheGridUnderThePointer) {
  grid->SetItemIndex(1);
  const TPoint row = RowCentre(2);
  const TScrollBar* bar = grid->ScrollBar();
  const TPoint onBar = bar->ClientToScreen({8, bar->Height() / 2});
  struct Step {
    TPoint at;
    int notches;
    int top;
  };
  const Step steps[] = {
      {row, -1, 3},
      {row, -2, 9},
      {onBar, -1, 12},
      {row, 1, 9},
      {row, -50, 22},
      {onBar, 10, 0},
      // Beside the grid nothing scrolls.
      {{row.x, grid->ClientToScreen({0, grid->Height() + 20}).y}, -1, 0},
  };
  for (const Step& step : steps) {
    script->Wheel(step.at.x, step.at.y, step.notches);
    Run();
    EXPECT_EQ(grid->TopRow(), step.top) << step.notches;
    EXPECT_EQ(grid->ScrollBar()->Position(), step.top) << step.notches;
  }
  EXPECT_EQ(grid->ItemIndex(), 1);
  EXPECT_EQ(changes, 0);

  auto* dialog = Application->CreateForm<TForm>();
  dialog->SetBounds(400, 300, 100, 80);
  bool wheeled = false;
  dialog->OnShow = [&](TObject*) {
    script->Wheel(row.x, row.y, -1);
    script->Wait(10);
    script->Key(vk::Escape);
  };
  dialog->OnKeyDown = [&](TObject*, int& key, TShiftState) {
    if (key == vk::Escape) dialog->SetModalResult(mrCancel);
  };
  dialog->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { wheeled = true; };
  dialog->ShowModal();
  EXPECT_EQ(grid->TopRow(), 0);
  EXPECT_FALSE(wheeled);  // the wheel was not over the dialog either
  delete dialog;
}

TEST_F(WidgetListGridTest, HeaderRowsAndSelectionOnPixels) {
  grid->SetItemIndex(1);
  const TPoint header = grid->ClientToScreen({50, 2 + grid->RowHeight() / 2});
  // The header is a row of button faces; rows lie on the window colour; the selected row is
  // highlighted across all its columns, the third one stretched to the scroll bar.
  const TRect r0 = grid->RowRect(0);
  const TRect r1 = grid->RowRect(1);
  EXPECT_EQ(PixelAt(header.x + 150, header.y), Shown(clBtnFace));
  EXPECT_EQ(PixelAt(10 + r0.Right - 3, 10 + r0.Top + 3), Shown(clWindow));
  EXPECT_EQ(PixelAt(10 + r1.Right - 3, 10 + r1.Top + 3), Shown(clHighlight));
  EXPECT_EQ(r1.Right, grid->Width() - 2 - grid->ScrollBar()->Width());
  // The selected row's text is drawn on the highlight: its first cell has ink, its second cell
  // (given one text only) none.
  auto inked = [&](int x1, int x2) {
    for (int x = x1; x < x2; ++x) {
      for (int y = r1.Top + 1; y < r1.Bottom - 1; ++y) {
        if (PixelAt(10 + x, 10 + y) != Shown(clHighlight)) return true;
      }
    }
    return false;
  };
  grid->SetRows({{"a", "1"}, {"wiersz"}});
  grid->SetItemIndex(1);
  EXPECT_TRUE(inked(r1.Left + 2, r1.Left + 60));
  EXPECT_FALSE(inked(r1.Left + 102, r1.Left + 158));
}

// Rows a finger chooses: each as high as the least height given, the header as high as its
// text, a click found in the right row, the text in the middle of its row.
TEST_F(WidgetListGridTest, RowsTakeTheLeastHeightGivenAndTheHeaderKeepsItsOwn) {
  const int line = grid->RowHeight();
  grid->SetMinRowHeight(44);
  EXPECT_EQ(grid->RowHeight(), 44);
  EXPECT_EQ(grid->RowsRect().Top, 2 + line);
  EXPECT_EQ(grid->VisibleRows(), (grid->Height() - 4 - line) / 44);
  const TRect r2 = grid->RowRect(2);
  EXPECT_EQ(r2.Height(), 44);
  EXPECT_EQ(r2.Top, 2 + line + 2 * 44);
  // The row's last pixel belongs to it, the one above its first to the row before.
  EXPECT_EQ(grid->RowAt(50, r2.Bottom - 1), 2);
  EXPECT_EQ(grid->RowAt(50, r2.Top - 1), 1);
  const TPoint p = grid->ClientToScreen({50, r2.Top + 2});
  script->Click(p.x, p.y);
  Run();
  EXPECT_EQ(grid->ItemIndex(), 2);
  // The header's face ends where its text's height does, not 44 down (in the empty column).
  EXPECT_EQ(PixelAt(10 + 200, 10 + 2 + line / 2), Shown(clBtnFace));
  EXPECT_EQ(PixelAt(10 + 200, 10 + 2 + line + 3), Shown(clWindow));
  // The selected row's text lies in its middle: no ink in its top and bottom quarters.
  auto inkedRows = [&](int y1, int y2) {
    for (int y = y1; y < y2; ++y)
      for (int x = r2.Left + 2; x < r2.Left + 90; ++x)
        if (PixelAt(10 + x, 10 + y) != Shown(clHighlight)) return true;
    return false;
  };
  EXPECT_FALSE(inkedRows(r2.Top + 1, r2.Top + 11));
  EXPECT_TRUE(inkedRows(r2.Top + 12, r2.Bottom - 12));
  EXPECT_FALSE(inkedRows(r2.Bottom - 11, r2.Bottom - 1));
  // Back to the text's height.
  grid->SetMinRowHeight(0);
  EXPECT_EQ(grid->RowHeight(), line);
}

using WidgetChartTest = WidgetFixture;

TEST_F(WidgetChartTest, BarsInTheirColoursAndTheLineOnTheSecondAxis) {
  auto* chart = Make<TChart>(0, 0, 360, 200);
  chart->SetLeftAxis({0.0, 100.0, 20.0, "Wynik"});
  chart->SetRightAxis({0.0, 10.0, 2.0, "Poziom"});
  chart->SetBars({{100.0, clGreen}, {50.0, clYellow}, {-30.0, clRed}, {150.0, clGreen}});
  chart->SetLine({2.0, 4.0, 10.0, 0.0});
  chart->SetLineColor(clBlue);
  chart->SetBottomLabels({"1", "2", "3", "4"});
  form->Show();

  const TRect plot = chart->PlotRect();
  ASSERT_GT(plot.Width(), 200);
  ASSERT_GT(plot.Height(), 100);
  // A full bar reaches the top, a half one the middle; values beyond the axis are clamped.
  const TRect full = chart->BarRect(0);
  const TRect half = chart->BarRect(1);
  EXPECT_EQ(full.Top, plot.Top);
  EXPECT_EQ(full.Bottom, plot.Bottom);
  // NOLINTNEXTLINE(bugprone-integer-division): the middle row, a whole pixel.
  EXPECT_NEAR(half.Top, (plot.Top + plot.Bottom) / 2, 1);
  EXPECT_EQ(chart->BarRect(2).Height(), 1);
  EXPECT_EQ(chart->BarRect(3).Top, plot.Top);
  EXPECT_LT(full.Right, half.Left);  // a gap between the bars

  auto at = [this](TRect r, int dy) { return PixelAt((r.Left + r.Right) / 2 - 4, r.Bottom - dy); };
  EXPECT_EQ(at(full, 5), Shown(clGreen));
  EXPECT_EQ(at(half, 5), Shown(clYellow));
  EXPECT_EQ(at(half, half.Height() + 5), Shown(clWindow));  // above the half bar
  // The line's points sit on the right axis's scale: level 10 at the top, 0 at the bottom.
  EXPECT_EQ(chart->LinePoint(2).y, plot.Top);
  EXPECT_EQ(chart->LinePoint(3).y, plot.Bottom - 1);
  const TPoint p1 = chart->LinePoint(1);
  EXPECT_EQ(PixelAt(p1.x, p1.y), Shown(clBlue));
  // Between two points the line passes too: halfway from level 2 to level 4.
  const TPoint p0 = chart->LinePoint(0);
  bool crossed = false;
  for (int y = plot.Top; y < plot.Bottom; ++y) {
    crossed |= PixelAt((p0.x + p1.x) / 2, y) == Shown(clBlue);
  }
  EXPECT_TRUE(crossed);
  // Tick labels stand left and right of the plot, outside it.
  bool leftInk = false;
  bool rightInk = false;
  for (int x = 0; x < plot.Left - 2; ++x) leftInk |= PixelAt(x, plot.Top) != Shown(clWindow);
  for (int x = plot.Right + 2; x < 360; ++x) rightInk |= PixelAt(x, plot.Top) != Shown(clWindow);
  EXPECT_TRUE(leftInk);
  EXPECT_TRUE(rightInk);
}

// The newest bar's date label always shows, even when centring it under its bar would cross
// the plot's right edge.
TEST_F(WidgetChartTest, TheLastLabelAlwaysShows) {
  auto* chart = Make<TChart>(0, 0, 360, 200);
  std::vector<TChartBar> bars(40, {50.0, clGreen});
  // Only the newest bar has a label: whatever is inked under the plot is its.
  std::vector<std::string> labels(40);
  labels.back() = "31.12";
  chart->SetBars(bars);
  chart->SetBottomLabels(labels);
  form->Show();
  const TRect plot = chart->PlotRect();
  // The newest label ends at the plot's right edge, right under the last bar.
  const TRect last = chart->BarRect(39);
  bool inked = false;
  for (int x = last.Left; x < plot.Right; ++x)
    for (int y = plot.Bottom + 3; y < plot.Bottom + 14; ++y)
      inked |= PixelAt(x, y) != Shown(clWindow);
  EXPECT_TRUE(inked);
  // Nothing of it crosses into the right axis's labels.
  for (int x = plot.Right + 1; x < 360; ++x)
    for (int y = plot.Bottom + 3; y < plot.Bottom + 14; ++y)
      EXPECT_EQ(PixelAt(x, y), Shown(clWindow)) << x << "," << y;
}

// A title under the bars wider than the chart goes on over lines broken between words, every
// line inside the chart and painted there, the plot above them; at a width that holds it, it is
// one line again.
TEST_F(WidgetChartTest, TheBottomTitleWrapsWithinTheChart) {
  const std::string title = "Treningi w kolejnosci dat (ostatnie 44 z 120); poziom: niebieski";
  auto* chart = Make<TChart>(0, 0, 160, 200);
  chart->SetBars(std::vector<TChartBar>(4, {50.0, clGreen}));
  chart->SetBottomTitle(title);
  form->Show();
  const auto bottomLines = [chart] {
    std::vector<TChartTitle> lines;
    for (const TChartTitle& t : chart->Titles())
      if (t.rect.Top > chart->PlotRect().Bottom) lines.push_back(t);
    return lines;
  };
  const std::vector<TChartTitle> lines = bottomLines();
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    const TRect& r = lines[i].rect;
    joined += (i == 0 ? "" : " ") + lines[i].text;
    EXPECT_GE(r.Left, 0) << lines[i].text;
    EXPECT_LE(r.Right, chart->Width()) << lines[i].text;
    EXPECT_LE(r.Bottom, chart->Height()) << lines[i].text;
    if (i > 0) {
      EXPECT_GE(r.Top, lines[i - 1].rect.Bottom) << lines[i].text;
    }
    bool inked = false;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) inked |= PixelAt(x, y) != Shown(clWindow);
    EXPECT_TRUE(inked) << lines[i].text;
  }
  EXPECT_EQ(joined, title);
  chart->SetBounds(0, 0, 600, 200);
  ASSERT_EQ(bottomLines().size(), 1u);
  EXPECT_EQ(bottomLines()[0].text, title);
}

// Several lines, each with gaps: a line runs from its point before a gap to its point after,
// and no line is drawn where it has no points at all.
TEST_F(WidgetChartTest, LinesSkipTheirGaps) {
  auto* chart = Make<TChart>(0, 0, 360, 200);
  const double gap = std::nan("");
  chart->SetRightAxis({0.0, 10.0, 2.0, ""});
  chart->SetBars(std::vector<TChartBar>(4, {0.0, clGreen}));
  chart->SetLines({{{2.0, gap, gap, 2.0}, clBlue}, {{gap, 8.0, 8.0, gap}, clRed}});
  form->Show();
  const TPoint a = chart->LinePoint(0, 0);
  const TPoint d = chart->LinePoint(0, 3);
  // The blue line crosses the middle slots at level 2, the red one does not reach the edges.
  EXPECT_EQ(PixelAt((a.x + d.x) / 2, a.y), Shown(clBlue));
  const TPoint b = chart->LinePoint(1, 1);
  EXPECT_EQ(PixelAt(b.x, b.y), Shown(clRed));
  EXPECT_NE(PixelAt(a.x, b.y), Shown(clRed));
  EXPECT_NE(PixelAt(d.x, b.y), Shown(clRed));
}

TEST(ChartAxis, Ticks) {
  EXPECT_EQ(AxisTicks({0.0, 100.0, 25.0, ""}), (std::vector<double>{0, 25, 50, 75, 100}));
  EXPECT_EQ(AxisTicks({-100.0, 100.0, 100.0, ""}), (std::vector<double>{-100, 0, 100}));
  EXPECT_TRUE(AxisTicks({0.0, 10.0, 0.0, ""}).empty());
  EXPECT_TRUE(AxisTicks({10.0, 0.0, 1.0, ""}).empty());
  EXPECT_EQ(AxisTicks({0.0, 1e9, 1.0, ""}).size(), 201u);
}

}  // namespace
