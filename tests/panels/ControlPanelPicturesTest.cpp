// The bar as the patient sees it: whole screens composed by the scripted backend, with the
// bar's strip saved as PNG files under panels_pictures/ in the output folder for a look by eye,
// and checked for what must be there.

#include <gtest/gtest.h>

#include <filesystem>

#include "PanelsTestSupport.h"
#include "base/Cp1250.h"
#include "panels/Clock.h"
#include "panels/ControlButton.h"
#include "panels/UntControlPanel.h"
#include "support/TestKit.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

// Lays the bar out in a full-size window, reads the composed screen back and judges it by counting
// pixels. A test calls Build, or the same setters in the same order, and then Strip, which copies
// the bar's rows into a separate frame and saves them. Because the bar starts at x = 0 and the
// strip at the bar's top, a child's BoundsRect indexes that frame directly. Counts are held
// against loose thresholds, except where a colour must be absent.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kBarHeight = kHeight / 8;

// The kit is a member, so it is in place before SetUp touches Application. The window and bar
// pointers are plain observers: the fixture creates both through Application and deletes neither.
class ControlPanelPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Folder());
    window = Application->CreateForm<TForm>();
    window->SetBorderStyle(TFormBorderStyle::bsNone);
    window->SetBounds(0, 0, kWidth, kHeight);
    window->SetColor(clWhite);
    bar = new ControlPanel(Application, panels_test::ShippedArchive());
    bar->SetParent(window);
    bar->SetBounds(0, kHeight - kBarHeight, kWidth, kBarHeight);
    window->Show();
  }
  // Builds the bar as the training window does.
  void Build(int infoMode, bool withClock) {
    // The info mode has to come first, since a new mode takes effect only with the next
    // BuildLayout. The texts, colours and border width come after it, because they are written to
    // the controls that the layout creates.
    bar->SetInfoMode(infoMode);
    bar->BuildLayout(10, false, withClock, withClock ? 40 : 30, true, true);
    bar->SetInfoText(1, "Analogie, czytanie");
    bar->SetCaptionColors(RgbHex(0xFF0000));
    bar->SetButtonsColor(RgbHex(0xFFFFFF));
    bar->SetBorderWidth(3);
  }
  static std::string Folder() { return std::string(TEST_OUT_DIR) + "/panels_pictures/"; }

  // The bar's strip of the composed screen, saved under `name`.
  platform::Frame Strip(const std::string& name) {
    kit.RunFor(1);
    kit.PixelAt(0, 0);
    // This is only a reference to the backend's frame. Copying the rows out (strip row 0 is screen
    // row 672, row 95 is 767) lets a test keep one strip and compare it with a later one.
    const platform::Frame& screen = kit.Backend().LastFrame();
    platform::Frame strip;
    strip.Resize(kWidth, kBarHeight);
    for (int y = 0; y < kBarHeight; ++y)
      for (int x = 0; x < kWidth; ++x) strip.At(x, y) = screen.At(x, kHeight - kBarHeight + y);
    EXPECT_TRUE(platform::SavePng(strip, Folder() + name + ".png")) << name;
    return strip;
  }
  // Counts exact matches only, so blended edge pixels of text are left out. Right and Bottom are
  // exclusive, and an empty rectangle gives 0.
  static int CountPixels(const platform::Frame& f, const TRect& r, uint32_t pixel) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += f.At(x, y) == pixel;
    return n;
  }
  // Pixels of a hue, anti-aliased text included: the channel stands clearly above the others.
  enum class Hue { Red, Green, Blue };
  // The margin of 60 admits half-blended text but rejects greys and the bar itself. Caption green
  // 0x008000 mixed evenly with white is about (127, 191, 127), and 191 > 187 counts; the bar's
  // 0x85AAD3 is (133, 170, 211), and 211 > 230 fails, so bare background is never taken for blue.
  static int CountHue(const platform::Frame& f, const TRect& r, Hue hue) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) {
        const uint32_t p = f.At(x, y);
        const int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
        const int main = hue == Hue::Red ? red : hue == Hue::Green ? green : blue;
        const int other = hue == Hue::Red     ? std::max(green, blue)
                          : hue == Hue::Green ? std::max(red, blue)
                                              : std::max(red, green);
        n += main > other + 60;
      }
    }
    return n;
  }
  static bool SameIn(const platform::Frame& a, const platform::Frame& b, const TRect& r) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  }

  testkit::ScriptedToolkit kit{kWidth, kHeight};
  TForm* window = nullptr;
  ControlPanel* bar = nullptr;
};

TEST_F(ControlPanelPicturesTest, ClockEmptiesAsTheTimeRunsOut) {
  Build(1, true);
  bar->SetInfoText(7, "3");
  const TRect clock = bar->Clock()->BoundsRect();
  platform::Frame previous;
  // Starts above any possible count, so the first fraction passes the "smaller than before" check
  // without a special case.
  int previousGreen = 1 << 30;
  for (float fraction : {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}) {
    bar->SetClock(fraction);
    const platform::Frame strip =
        Strip("layout10_clock_" + std::to_string(static_cast<int>(fraction * 100)));
    // The green sector of time left shrinks step by step and is gone at the end.
    const int green = CountHue(strip, clock, Hue::Green);
    EXPECT_LT(green, previousGreen) << fraction;
    // Exact float comparison works here because all five fractions are representable in binary.
    // The clock is 88 x 88 = 7744 pixels, so 2000 asks for more than a quarter of it to be green.
    if (fraction == 1.0f) {
      EXPECT_GT(green, 2000);
    }
    if (fraction == 0.0f) {
      EXPECT_LT(green, 20);
    }
    previousGreen = green;
    if (!previous.pixels.empty()) {
      EXPECT_FALSE(SameIn(previous, strip, clock)) << fraction;
    }
    previous = strip;
  }
  // The white faces with their black borders, the tall middle one and the two on its right.
  const TRect tak = bar->Button(ControlPanel::Slot::Tak)->BoundsRect();
  // With a border 3 wide, offsets 0 to 2 belong to the border and the face starts at 3. One pixel
  // in is therefore border and four in is face, in a corner away from the caption.
  EXPECT_EQ(0xFF000000u, previous.At(tak.Left + 1, tak.Top + 1));
  EXPECT_EQ(0xFFFFFFFFu, previous.At(tak.Left + 4, tak.Top + 4));
}

TEST_F(ControlPanelPicturesTest, EachFeedbackWord) {
  Build(1, true);
  for (int kind = 0; kind <= 5; ++kind) {
    bar->ShowFeedback(kind);
    const platform::Frame strip = Strip("layout10_feedback_" + std::to_string(kind));
    const uint32_t ink = kind == 0 ? 0xFF008000u : kind == 1 ? 0xFFFF0000u : 0xFF000000u;
    const int inked = CountPixels(strip, {2, 2, kWidth - 2, kBarHeight - 2}, ink);
    if (kind == 5) {
      EXPECT_EQ(0, inked);
    } else {
      EXPECT_GT(inked, 200) << kind;
    }
    // Nothing of the buttons or the clock shows through the word.
    EXPECT_EQ(0, CountPixels(strip, {2, 2, kWidth - 2, kBarHeight - 2}, 0xFFFFFFFFu)) << kind;
  }
  bar->RestoreControls(ControlPanel::Restore::NotHidden);
  const platform::Frame back = Strip("layout10_restored");
  EXPECT_GT(CountPixels(back, bar->Button(ControlPanel::Slot::Gotowe)->BoundsRect(), 0xFFFFFFFFu),
            1000);
}

TEST_F(ControlPanelPicturesTest, AllReadoutsInInfoModeTwo) {
  Build(2, true);
  bar->SetInfoText(2, "0:03:12");
  bar->SetInfoText(3, "0:26:48");
  bar->SetInfoText(4, "3");
  bar->SetInfoText(5, "12");
  bar->SetInfoText(6, "4");
  bar->SetClock(0.6f);
  const platform::Frame strip = Strip("layout10_info2");
  const TRect box = bar->InfoBox()->BoundsRect();
  // Blue, green and red values inside the info box.
  const auto rowBox = [&](int row) {
    TLabel* value = bar->ReadoutValue(row);
    // A readout's bounds are relative to the info box, while the strip uses bar coordinates. With
    // the box at (8, 8), a value at left 136 is found at 144.
    return value->BoundsRect().Offset(box.Left, box.Top);
  };
  for (int row = 1; row <= 4; ++row) EXPECT_GT(CountHue(strip, rowBox(row), Hue::Blue), 10) << row;
  EXPECT_GT(CountHue(strip, rowBox(5), Hue::Green), 10);
  EXPECT_GT(CountHue(strip, rowBox(6), Hue::Red), 5);
  // Row 6 lies directly below in red, so this also shows that its ink does not reach into row 5's
  // rectangle.
  EXPECT_EQ(0, CountHue(strip, rowBox(5), Hue::Red));
  // Each value ends inside the box.
  for (int row = 1; row <= 6; ++row) {
    TLabel* value = bar->ReadoutValue(row);
    EXPECT_LE(value->Left() + value->Width(), box.Width()) << row;
    EXPECT_LE(value->Top() + value->Height(), box.Height()) << row;
  }

  bar->SetInfoMode(1);
  bar->BuildLayout(10, false, false, 30, true, true);
  bar->SetInfoText(7, "3");
  // The returned strip is dropped: this call is for the picture, and the check made is that the
  // file could be saved.
  Strip("layout10_info1_noclock");
}

TEST_F(ControlPanelPicturesTest, TempoDialogOverTheTrainingWindow) {
  Build(1, true);
  const std::string path = Folder() + "tempo_dialog.png";
  // A picture left from an earlier run would satisfy the exists check below, so it is deleted
  // first. Removing a file that is not there is no error.
  std::filesystem::remove(path);
  // The script is queued before AskTempo because that call returns only once the dialog closes.
  // The order matters too: the screenshot has to be taken before OK ends the dialog.
  kit.Backend().Wait(10);
  kit.Backend().Screenshot(path);
  kit.Backend().AnswerDialog("OK");
  EXPECT_EQ(3, AskTempo(window, 3));
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ControlPanelPicturesTest, EveryLayoutWithLoudspeakerAndClock) {
  for (int layout = 0; layout < 15; ++layout) {
    bar->SetInfoMode(1);
    bar->BuildLayout(layout, true, true, 40, true, true);
    bar->SetInfoText(7, "3");
    bar->SetCaptionColors(RgbHex(0xFF0000));
    bar->SetButtonsColor(RgbHex(0xFFFFFF));
    bar->SetBorderWidth(3);
    const platform::Frame strip = Strip("layout" + std::to_string(layout) + "_all");
    // Every caption is drawn on its face in its fixed colour.
    for (int i = 0; i < bar->ControlCount(); ++i) {
      auto* b = dynamic_cast<ControlButton*>(bar->Controls(i));
      if (b == nullptr) continue;
      // Cutting 3 pixels off each side leaves out the border, so only the caption can add coloured
      // pixels to the white face.
      const TRect face{b->Left() + 3, b->Top() + 3, b->Left() + b->Width() - 3,
                       b->Top() + b->Height() - 3};
      const bool green = b->Name() == "PTak" || b->Name() == "PDobrze";
      const bool red = b->Name() == "PNie" || b->Name() == "PZle";
      // Red was passed to SetCaptionColors, so green and blue captions show that the fixed colours
      // win over the given one.
      const Hue hue = green ? Hue::Green : red ? Hue::Red : Hue::Blue;
      EXPECT_GT(CountHue(strip, face, hue), 20) << layout << " " << b->Name();
    }
    // The loudspeaker picture is drawn.
    const TRect speaker = bar->Speaker()->BoundsRect();
    // If every pixel had the bar's background colour the two sides would be equal, so one
    // differing pixel is enough to pass. A speaker of zero size fails as well.
    EXPECT_LT(CountPixels(strip, speaker, ColorToPixel(RgbHex(0x85AAD3))),
              speaker.Width() * speaker.Height())
        << layout;
  }
}

}  // namespace
