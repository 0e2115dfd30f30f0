// The board at 1024 x 768, the category switch, the big frame on frame pixels, and the inputs:
// keyboard with its gates and debouncing, mouse on labels and empty places, the control bar.

#include <cctype>

#include "../e2e/TrainingFixture.h"

namespace e2e {
namespace {

using Board = TrainingFixture;

uint32_t Rgb(TColor colour) { return ColorToPixel(colour); }

TEST_F(Board, GeometryAt1024x768) {
  Settings s;
  s.level = FirstPairsLevel();  // four pairs
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  EXPECT_EQ(window->ClientWidth(), 1024);
  EXPECT_EQ(window->ControlBar()->Height(), 96);
  EXPECT_EQ(window->ControlBar()->Top(), 672);
  EXPECT_EQ(Designed<TPanel>("CenterPanel")->Width(), 1024);
  EXPECT_EQ(Designed<TPanel>("CenterPanel")->Height(), 672);
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Panel(0, r)->Height(), 96);
    EXPECT_EQ(Panel(0, r)->Left(), 736);  // the expressions at the right edge
    EXPECT_EQ(Panel(2, r)->Left(), 32);   // the answers at the left edge
    EXPECT_EQ(Panel(0, r)->Top(), 67 + r * 134);
  }
  EXPECT_EQ(Panel(1, 0)->Left(), 736 - 320 - 34);
  // Every cell panel has the board's colour, set or taken from the centre panel.
  for (int k = 0; k < TQuendilorovexMainForm::kCells; ++k)
    EXPECT_EQ(Panel(k / 4, k % 4)->Color(), kBoardColour) << k;
  // The big frame encloses the expressions and the answer places.
  EXPECT_EQ(Designed<TShape>("SDuzaRamka")->Left(), Panel(1, 0)->Left() - 24);
  EXPECT_EQ(Designed<TShape>("SDuzaRamka")->Top(), Panel(0, 0)->Top() - 24);
  EXPECT_EQ(Designed<TShape>("SDuzaRamka")->Left() + Designed<TShape>("SDuzaRamka")->Width(),
            Panel(0, 0)->Left() + 256 + 24);

  // Ctrl+F11 swaps the order of the columns and keeps the cursor on its cell.
  Key(vk::F1 + 10, platform::kModCtrl);
  Run(100);
  EXPECT_EQ(Panel(0, 0)->Left(), 32);
  EXPECT_EQ(Panel(2, 0)->Left(), 32 + 256 + 34 + 320 + 34);
  EXPECT_EQ(Designed<TShape>("SKursor")->Left(), Panel(2, 0)->Left() - 8);
  // With Shift as well it does nothing.
  Key(vk::F1 + 10, platform::kModCtrl | platform::kModShift);
  Run(100);
  EXPECT_EQ(Panel(0, 0)->Left(), 32);

  // A new size of the screen lays the board out again.
  kit.Backend().Resize(1280, 800);
  Run(100);
  EXPECT_EQ(window->ControlBar()->Height(), 100);
  EXPECT_EQ(window->ControlBar()->Width(), 1280);
  EXPECT_EQ(Designed<TPanel>("CenterPanel")->Height(), 700);
  EXPECT_EQ(Panel(0, 0)->Height(), 100);
  EXPECT_EQ(Panel(0, 0)->Left(), 40);
}

TEST_F(Board, OptionsLayoutAndTheSwitchToPairsRunTheResize) {
  Settings s;
  s.level = MaterialLevels();  // the last four-options level: its block leads to four pairs
  s.levelInfo = false;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  ASSERT_FALSE(window->Engine().IsPairsTask());
  const int W = 1024, H = 672;
  EXPECT_EQ(Panel(0, 0)->Left(), W / 8);
  // NOLINTNEXTLINE(bugprone-integer-division): the layout truncates the tenth of the height first.
  EXPECT_EQ(Panel(0, 0)->Top(), static_cast<int>(0.7 * (H / 10)));
  EXPECT_EQ(Panel(0, 1)->Left(), W / 8 + W / 4 + W / 10);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Panel(2, r)->Top(), H / 10 + (r + 1) * (H / 6));
  EXPECT_TRUE(Designed<TLabel>("LabelEqual1")->Visible());
  // The sign is seen between the expression and the slot: dark ink in its box.
  TLabel* sign = Designed<TLabel>("LabelEqual1");
  const TPoint at = sign->ClientToScreen({0, 0});
  EXPECT_GT(sign->Left(), Panel(0, 0)->Left() + Panel(0, 0)->Width() - sign->Width());
  EXPECT_LT(sign->Left() + sign->Width(), Panel(0, 1)->Left());
  int ink = 0;
  for (int y = 0; y < sign->Height(); ++y)
    for (int x = 0; x < sign->Width(); ++x)
      ink += (Pixel(at.x + x, at.y + y) & 0xFFFFFF) < 0x404040;
  EXPECT_GT(ink, 20);
  EXPECT_EQ(Label(0, 1)->Caption(), kEmptySlot);
  // The whole block right: the next task is a four-pairs one, laid out as such.
  Play(By::Keyboard, true,
       [this] { return window->Engine().IsPairsTask() && State() == ts::kAnswering; });
  ASSERT_TRUE(window->Engine().IsPairsTask());
  EXPECT_EQ(Panel(0, 0)->Left(), 736);
  EXPECT_EQ(Panel(2, 3)->Top(), 67 + 3 * 134);
  EXPECT_FALSE(Designed<TLabel>("LabelEqual1")->Visible());
}

TEST_F(Board, BigFrameColoursOnFramePixels) {
  struct Case {
    bool analysis;
    bool right;
    uint32_t judged;
  };
  for (const Case c : {Case{false, true, Rgb(kRightGreen)}, Case{false, false, Rgb(clRed)},
                       Case{true, false, Rgb(kFrameYellow)}}) {
    SCOPED_TRACE(testing::Message() << c.analysis << c.right);
    Settings s;
    s.level = FirstPairsLevel();
    s.errorAnalysis = c.analysis;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    TShape* frame = Designed<TShape>("SDuzaRamka");
    const TPoint corner = frame->ClientToScreen({2, frame->Height() / 2});
    EXPECT_EQ(Pixel(corner.x, corner.y), Rgb(kFrameYellow));
    if (c.analysis) {
      EXPECT_EQ(frame->Width(), 8);  // a separator between the columns
    }
    AnswerOnce(c.right);
    ASSERT_TRUE(RunUntilState(ts::kJudgedFramed + (c.analysis ? 1 : 0), 3000));
    EXPECT_EQ(Pixel(corner.x, corner.y), c.judged);
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
  }
}

TEST_F(Board, FourOptionsKeysPlaceSwapAndTakeBack) {
  Settings s;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  const std::string first = Label(2, 0)->Caption();
  const std::string second = Label(2, 1)->Caption();
  Key('T');  // T on an option puts it into the slot
  Run(250);
  EXPECT_EQ(Label(0, 1)->Caption(), first);
  EXPECT_FALSE(Panel(2, 0)->Visible());
  EXPECT_EQ(Task().cellState[0][1], kCellCursorAnswer);
  Key(vk::Tab);  // to the options
  Run(250);
  EXPECT_EQ(Task().cursorColumn, 2);
  EXPECT_EQ(Task().cursorRow, 1);
  Key('T');  // another option swaps places with the one in the slot
  Run(250);
  EXPECT_EQ(Label(0, 1)->Caption(), second);
  EXPECT_EQ(Label(2, 0)->Caption(), first);
  EXPECT_TRUE(Panel(2, 0)->Visible());
  EXPECT_FALSE(Panel(2, 1)->Visible());
  Key('N');  // N on the slot returns its option and the slot shows the dots
  Run(250);
  EXPECT_EQ(Label(0, 1)->Caption(), kEmptySlot);
  EXPECT_EQ(Label(2, 1)->Caption(), second);
  EXPECT_EQ(Task().cellState[0][1], kCellFixedText);
  EXPECT_EQ(Task().cellState[2][1], kCellCursorAnswer);
}

TEST_F(Board, FourPairsInsertDeleteAndSteps) {
  Settings s;
  s.level = FirstPairsLevel();
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  const std::string answer = Label(2, 0)->Caption();
  Key(vk::Insert);
  Run(250);
  EXPECT_EQ(Label(1, 0)->Caption(), answer);
  EXPECT_EQ(Task().cursorColumn, 1);
  EXPECT_EQ(Task().cellState[2][0], kCellEmptyPlace);
  Key(vk::Down);  // the answer itself moves down to the next empty place
  Run(250);
  EXPECT_EQ(Label(1, 1)->Caption(), answer);
  EXPECT_EQ(Task().cellState[1][0], kCellEmptyPlace);
  Key(vk::Delete);  // back to the first empty cell of the answers
  Run(250);
  EXPECT_EQ(Label(2, 0)->Caption(), answer);
  EXPECT_EQ(Task().cellState[2][0], kCellCursorAnswer);
  // Every place filled: Insert does nothing more.
  for (int i = 0; i < 4; ++i) {
    Key(vk::Tab);
    Run(250);
    Key(vk::Insert);
    Run(250);
  }
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Task().cellState[1][r] >= kCellMovableAnswer, true);
  Key(vk::Insert);
  Run(250);
  Key(vk::Down);  // only the cursor moves among the placed answers
  Run(250);
  EXPECT_EQ(Task().cursorColumn, 1);
}

TEST_F(Board, DebounceKeyboardOffAndMouseOff) {
  // Two Enter presses within 200 ms submit once; a second press later is ignored anyway.
  {
    Settings s;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    Key(vk::Down);
    Run(50);
    Key(vk::Down);  // within 200 ms: ignored
    Run(250);
    EXPECT_EQ(Task().cursorRow, 1);
    Key(vk::Down);
    Run(250);
    EXPECT_EQ(Task().cursorRow, 2);
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
  }
  // Keyboard off: Enter does nothing, Tab still switches, Pause still works.
  {
    Settings s;
    s.keyboard = false;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    ClickOn(Label(2, 0));
    Run(100);
    ClickOn(Label(0, 1));  // the selected option into the slot
    Run(250);
    ASSERT_EQ(Task().cellState[0][1], kCellCursorAnswer);
    Key(vk::Return);
    Run(300);
    EXPECT_EQ(State(), ts::kAnswering);
    Key(vk::Tab);
    Run(300);
    EXPECT_EQ(Task().cursorColumn, 2);
    Key(vk::Pause);
    Run(100);
    EXPECT_EQ(State(), ts::kPaused);
    Key(vk::Pause);
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
  }
  // Mouse off: the bar's buttons, the labels, T and N do nothing.
  {
    Settings s;
    s.mouse = false;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    ClickOn(window->ControlBar()->Button(ControlPanel::Slot::Tak));
    Run(250);
    Key('T');
    Run(250);
    ClickOn(Label(2, 1));
    Run(250);
    EXPECT_EQ(Label(0, 1)->Caption(), kEmptySlot);
    EXPECT_EQ(Task().cursorRow, 0);
    Key(vk::Insert);  // the keyboard still places
    Run(250);
    EXPECT_NE(Label(0, 1)->Caption(), kEmptySlot);
    ClickOn(window->ControlBar()->Button(ControlPanel::Slot::Gotowe));
    Run(250);
    EXPECT_EQ(State(), ts::kAnswering);
  }
}

TEST_F(Board, MouseOnLabelsPlacesAndRightClicksOnlyTheSlot) {
  Settings s;
  s.level = FirstPairsLevel();
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  const std::string answer = Label(2, 2)->Caption();
  ClickOn(Label(2, 2), platform::MouseButton::Right);  // right clicks select nothing
  Run(100);
  EXPECT_EQ(Task().cursorRow, 0);
  ClickOn(Label(2, 2));
  Run(100);
  EXPECT_EQ(Task().cellState[2][2], kCellCursorAnswer);
  ClickOn(Label(0, 3));  // next to this expression
  Run(100);
  EXPECT_EQ(Label(1, 3)->Caption(), answer);
  // An empty place is hidden: its click catcher takes the click and the answer moves there.
  ClickOn(Designed<TShape>("Shape102"));
  Run(100);
  EXPECT_EQ(Label(1, 1)->Caption(), answer);
  EXPECT_EQ(Task().cellState[1][3], kCellEmptyPlace);
  // The answer goes back to an empty cell of the answers column by its catcher.
  ClickOn(Designed<TShape>("Shape113"));
  Run(100);
  EXPECT_EQ(Label(2, 2)->Caption(), answer);
  // Touch acts as the left button.
  const TPoint p = Centre(Label(2, 3));
  kit.Backend().Touch(p.x, p.y);
  Run(100);
  EXPECT_EQ(Task().cellState[2][3], kCellCursorAnswer);
}

TEST_F(Board, JudgingByTrimmedCaseSensitiveText) {
  struct Case {
    std::string (*expected)(const std::string&);
    bool verdict;
  };
  const Case cases[] = {
      {[](const std::string& t) { return "  " + t + " "; }, true},
      {[](const std::string& t) {
         // The same letters in another case.
         std::string u = t;
         for (char& ch : u) {
           const auto b = static_cast<unsigned char>(ch);
           if (b < 128) ch = static_cast<char>(std::islower(b) ? std::toupper(b) : std::tolower(b));
         }
         return u;
       },
       false},
  };
  for (const Case& c : cases) {
    Settings s;
    s.corrections = 0;
    Start(s);
    ASSERT_TRUE(RunUntilState(ts::kAnswering));
    const std::string placed = Trim(Label(2, 0)->Caption());
    Key(vk::Insert);
    Run(250);
    Task().correctText = c.expected(placed);
    Key(vk::Return);
    ASSERT_TRUE(RunUntilState(ts::kJudgedFramed, 3000));
    EXPECT_EQ(Task().correct != 0, c.verdict) << Task().correctText;
    Key(vk::Escape);
    Run(100);
    Key(vk::Escape);
    Run(100);
  }
}

TEST_F(Board, TempoDialogSetsThePaceOfTheWindowAndTheSettings) {
  Settings s;
  s.tempo = 1;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  kit.Backend().Key(vk::Multiply);
  kit.Backend().AnswerDialog("szybkie");
  kit.Backend().AnswerDialog("OK");
  Run(300);
  EXPECT_EQ(window->Tempo(), 3);
  EXPECT_EQ(window->Engine().props.tempo, 3);
  // The Esc ending is now 7 / 3 + 1 ticks long.
  ticks.clear();
  Key(vk::Escape);
  RunUntilClosed();
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(Runs().back(), std::make_pair(static_cast<int>(ts::kEnding), 3));
}

}  // namespace
}  // namespace e2e
