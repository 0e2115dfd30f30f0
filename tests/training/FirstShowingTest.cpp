// The first showing of the exercise window in a run, at several screen sizes: the board is laid
// out at once, also on a screen of the window's designed size, where maximising changes nothing.

#include "../e2e/TrainingFixture.h"

namespace e2e {
namespace {

struct ScreenSize {
  int width;
  int height;
};
void PrintTo(const ScreenSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

class FirstShowing : public TrainingFixture, public ::testing::WithParamInterface<ScreenSize> {
 public:
  FirstShowing() : TrainingFixture(GetParam().width, GetParam().height) {}
};

TEST_P(FirstShowing, LaysOutTheBoardOfTheFirstTask) {
  const ScreenSize size = GetParam();
  Settings s;
  s.level = 1;  // four options: the lowest level is never one of four pairs
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  ASSERT_FALSE(window->Engine().IsPairsTask());
  Run(100);

  const int barHeight = size.height / 8;
  EXPECT_EQ(window->ControlBar()->Top(), size.height - barHeight);
  EXPECT_EQ(window->ControlBar()->Width(), size.width);
  const int W = size.width;
  const int H = size.height - barHeight;
  EXPECT_EQ(Designed<TPanel>("CenterPanel")->Width(), W);
  EXPECT_EQ(Designed<TPanel>("CenterPanel")->Height(), H);

  // The expression, the slot and every option stand where the geometry puts them, and each
  // shows its ivory face on the frame.
  const int slotLeft = W / 8 + W / 4 + W / 10;
  // NOLINTNEXTLINE(bugprone-integer-division): the layout truncates the tenth of the height first.
  const int firstTop = static_cast<int>(0.7 * (H / 10));
  struct Cell {
    int column, row;
    TRect bounds;
  };
  std::vector<Cell> cells = {
      {0, 0, {W / 8, firstTop, W / 8 + W / 4, firstTop + H / 7}},
      {0, 1, {slotLeft, firstTop, slotLeft + 10 * W / 32, firstTop + H / 7}}};
  const int options = Task().optionCount;
  ASSERT_GT(options, 0);
  for (int r = 0; r < options; ++r) {
    const int top = H / 10 + (r + 1) * (H / 6);
    cells.push_back({2, r, {slotLeft, top, slotLeft + 10 * W / 32, top + H / 7}});
  }
  for (const Cell& cell : cells) {
    SCOPED_TRACE(::testing::Message() << "cell " << cell.column << "," << cell.row);
    const TPanel* panel = Panel(cell.column, cell.row);
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(panel->BoundsRect(), cell.bounds);
    const TPoint inside = panel->ClientToScreen({4, 4});
    EXPECT_EQ(Pixel(inside.x, inside.y), ColorToPixel(kCellColour));
  }
  EscapeTwice();
  EXPECT_TRUE(Closed());
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstShowing,
                         ::testing::Values(ScreenSize{640, 480}, ScreenSize{800, 600},
                                           ScreenSize{1024, 768}, ScreenSize{1280, 800},
                                           ScreenSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace e2e
