// Read-aloud in the exercise window and its speech on the scripted backend: the four expressions
// of a four-pairs task one after another, a placed answer said with its expression, a pause that
// stops speech and a task said again after it; texts that wait for a sound of the training to
// end, and texts that interrupt one another.

#include <vector>

#include "../e2e/TrainingFixture.h"
#include "platform/Speech.h"
#include "training/ReadAloud.h"

namespace e2e {
namespace {

class ReadAloudTraining : public TrainingFixture {
 protected:
  void SetUp() override {
    if (!platform::SpeechAvailable())
      GTEST_SKIP() << "skipped: speech unavailable (" << platform::SpeechUnavailableReason() << ")";
  }

  // The spoken sounds so far.
  std::vector<platform::RecordedSound> Spoken() {
    std::vector<platform::RecordedSound> spoken;
    for (const platform::RecordedSound& s : kit.Backend().Sounds())
      if (!s.speech.empty()) spoken.push_back(s);
    return spoken;
  }
  static int64_t HeardUntil(const platform::RecordedSound& s) {
    return s.stoppedAtMs >= 0 ? s.stoppedAtMs : s.startedAtMs + s.durationMs;
  }
};

TEST_F(ReadAloudTraining, FourPairsSayTheirExpressionsAndAPlacedAnswerWithItsOwn) {
  window->SetReadAloudChoice(
      {true, platform::kSpeechRatePreferred, platform::SpeechReload::EachText});
  Settings s;
  s.level = FirstPairsLevel();
  s.sound = true;
  Start(s);
  ASSERT_TRUE(RunUntilState(ts::kAnswering));
  Run(9000);
  std::vector<platform::RecordedSound> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 4u);
  for (int r = 0; r < 4; ++r) {
    const platform::RecordedSound& said = spoken[static_cast<size_t>(r)];
    EXPECT_EQ(said.speech, Trim(Label(0, r)->Caption())) << "expression " << r << ", top first";
    EXPECT_EQ(said.stoppedAtMs, -1) << "each heard whole";
    if (r > 0) {
      EXPECT_EQ(said.startedAtMs,
                HeardUntil(spoken[static_cast<size_t>(r - 1)]) + ReadAloud::kPauseBetweenTextsMs);
    }
  }

  // The answer under the cursor put beside the first expression: the same text moved, nothing
  // said; then P says the pair it makes, the expression first.
  const std::string answer = Trim(Label(2, Task().cursorRow)->Caption());
  Key(vk::Insert);
  Run(100);
  ASSERT_EQ(Task().cursorColumn, 1);
  EXPECT_EQ(Spoken().size(), 4u);
  Key('P');
  Run(4000);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 6u);
  EXPECT_EQ(spoken[4].speech, Trim(Label(0, Task().cursorRow)->Caption()));
  EXPECT_EQ(spoken[5].speech, answer);

  // A pause stops what is said and drops what waits; back from it, the task is said again.
  Key('P');
  Run(300);
  Key(vk::Pause);
  const int64_t paused = kit.Backend().Millis();
  Run(2000);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 7u) << "the expression was cut, its answer never said";
  EXPECT_EQ(spoken[6].stoppedAtMs, paused);
  Key(vk::Pause);
  Run(300);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 8u);
  EXPECT_EQ(spoken[7].speech, Trim(Label(0, 0)->Caption()));
}

TEST_F(ReadAloudTraining, TextsWaitForTheTrainingsSoundAndInterruptOneAnother) {
  ReadAloud speech(window);
  speech.Say({"nic"});
  EXPECT_TRUE(Spoken().empty()) << "off until a training begins with it on";
  speech.Begin({true, platform::kSpeechRatePreferred, platform::SpeechReload::EachText});
  const int64_t start = kit.Backend().Millis();
  speech.OtherSoundPlaysUntil(start + 3000);
  speech.Say({"jeden", "dwa"});
  Run(100);
  EXPECT_TRUE(Spoken().empty()) << "the instruction still plays";
  Run(6000);
  std::vector<platform::RecordedSound> spoken = Spoken();
  ASSERT_EQ(spoken.size(), 2u);
  EXPECT_EQ(spoken[0].speech, "jeden");
  EXPECT_EQ(spoken[0].startedAtMs, start + 3000);
  EXPECT_EQ(spoken[1].startedAtMs, HeardUntil(spoken[0]) + ReadAloud::kPauseBetweenTextsMs);

  // A new text cuts the one being said; a sound of the training cuts it too, and a text asked
  // for after that sound has ended plays at once.
  speech.Say({"trzy", "cztery"});
  Run(200);
  speech.Say({"pięć"_w});
  Run(200);
  EXPECT_TRUE(speech.Speaking());
  speech.OtherSoundStarts();
  EXPECT_FALSE(speech.Speaking());
  Run(3000);
  spoken = Spoken();
  ASSERT_EQ(spoken.size(), 4u) << "\"cztery\" waited behind \"trzy\" and was dropped";
  EXPECT_EQ(spoken[2].speech, "trzy");
  EXPECT_EQ(spoken[2].stoppedAtMs, spoken[3].startedAtMs);
  EXPECT_EQ(spoken[3].speech, "pięć"_w);
  EXPECT_EQ(spoken[3].stoppedAtMs, spoken[3].startedAtMs + 200);
  speech.Stop();
}

}  // namespace
}  // namespace e2e
