// Painting only what changed: a training's whole sequence of screens, each frame painted
// through the damaged region, must equal the same frame painted whole.

#include "../e2e/TrainingFixture.h"

namespace e2e {
namespace {

class DamagedPaint : public TrainingFixture {
 protected:
  // After a step of the event loop: when a frame was presented, paints the screen again as a
  // whole and counts the pixels where the two differ.
  void Compare() {
    platform::ScriptedBackend& backend = kit.Backend();
    if (backend.PresentCount() == lastPresent_) return;
    damagedFrames_ += Application->PaintedFrames() - framesAfterWhole_;
    damagedPixels_ += Application->PaintedPixels() - pixelsAfterWhole_;
    const platform::Frame damaged = backend.LastFrame();
    Application->InvalidateScreen();
    Application->PaintScreen();
    const platform::Frame& whole = backend.LastFrame();
    ASSERT_EQ(whole.pixels.size(), damaged.pixels.size());
    for (size_t i = 0; i < whole.pixels.size(); ++i) {
      if (whole.pixels[i] == damaged.pixels[i]) continue;
      if (differing_ == 0)
        firstDifference_ = "at " + std::to_string(i % static_cast<size_t>(whole.width)) + "," +
                           std::to_string(i / static_cast<size_t>(whole.width)) + " in state " +
                           std::to_string(State());
      ++differing_;
    }
    ++compared_;
    lastPresent_ = backend.PresentCount();
    framesAfterWhole_ = Application->PaintedFrames();
    pixelsAfterWhole_ = Application->PaintedPixels();
  }
  void RunComparing(int64_t ms) {
    for (int64_t t = 0; t < ms && !Closed(); t += 50) {
      Run(50);
      Compare();
    }
  }

  int lastPresent_ = -1;
  int compared_ = 0;
  int64_t differing_ = 0;
  std::string firstDifference_;
  int64_t framesAfterWhole_ = 0, pixelsAfterWhole_ = 0;
  int64_t damagedFrames_ = 0, damagedPixels_ = 0;

  // A whole training in `look`, every frame compared.
  void PlayComparing(const ScreenChoice& look);
};

void DamagedPaint::PlayComparing(const ScreenChoice& look) {
  window->SetScreenChoice(look);
  Settings s;
  s.level = 7;  // pairs and options tasks
  s.corrections = 1;
  s.reactionMinutes = 1;
  Start(s);
  Compare();
  // Right answers by keyboard, wrong ones by mouse (a retry, the solution), a pause with its
  // summary, the answer time running out, and Esc at the end.
  const auto compare = [this] {
    Compare();
    return false;
  };
  Play(By::Keyboard, true, compare, 60000);
  Play(By::Mouse, false, compare, 60000);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Key(vk::Pause);
  RunComparing(3000);
  Key(vk::Pause);
  RunComparing(70000);
  Key(vk::Escape);
  RunComparing(20000);
  ASSERT_TRUE(Closed());

  EXPECT_EQ(differing_, 0) << "first difference " << firstDifference_;
  EXPECT_GT(compared_, 100);
  // The comparison means something only if most frames were painted in part.
  ASSERT_GT(damagedFrames_, 0);
  EXPECT_LT(damagedPixels_ / damagedFrames_, 1024 * 768 / 2);
}

TEST_F(DamagedPaint, EveryFrameOfATrainingEqualsTheFramePaintedWhole) { PlayComparing({}); }

// Cells grown for their texts and dashed frames paint in part as they paint whole.
TEST_F(DamagedPaint, TheSameOnTheClearerScreen) {
  PlayComparing({TextSize::Large, Contrast::High});
}

}  // namespace
}  // namespace e2e
