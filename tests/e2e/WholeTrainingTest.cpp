// Whole trainings through the real event loop on the scripted backend, with the real archive
// and the shipped material (five material levels, so ten difficulty levels).

#include <filesystem>
#include <fstream>

#include "TrainingFixture.h"
#include "log/Log.h"
#include "ui/DateTime.h"

namespace e2e {
namespace {

using WholeTraining = TrainingFixture;

TEST_F(WholeTraining, AllRightClimbsBlockByBlockAndEndsAtTheTopLevel) {
  Settings s;
  s.level = 2;
  Start(s);
  ASSERT_FALSE(window->loadFailed);
  std::vector<std::string> endMessages;
  std::vector<std::string> levelMessages;
  int previousState = -1;
  int lastLevel = 0;
  std::vector<int> levelsSeen;
  for (int64_t t = 0; t < 4 * 3600 * 1000LL && !Closed(); t += 250) {
    if (State() == ts::kAnswering && window->CenterPanel->Visible()) KeyboardStep(true);
    if (State() == ts::kLevelMessage && previousState != ts::kLevelMessage)
      levelMessages.push_back(window->LInfo->Caption());
    previousState = State();
    if (State() == ts::kEnding && endMessages.empty())
      endMessages.push_back(window->LInfo->Caption());
    const int level = window->engine.props.level + 1;
    if (level != lastLevel) levelsSeen.push_back(level);
    lastLevel = level;
    Run(250);
  }
  ASSERT_TRUE(Closed());
  EXPECT_EQ(levelsSeen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Every raised level is announced once, after the first task of its block, for 8 ticks.
  EXPECT_EQ(levelMessages, std::vector<std::string>(8, "Następne zadania będą trudniejsze."_w));
  for (const auto& run : Runs()) {
    if (run.first == ts::kLevelMessage) {
      EXPECT_EQ(run.second, 8);
    }
  }
  ASSERT_EQ(endMessages.size(), 1u);
  EXPECT_EQ(endMessages[0], "KONIEC TRENINGU");

  ASSERT_EQ(Delivered().size(), 1u);
  const TRN_RESULTS& r = Delivered()[0];
  // Four blocks of twenty four-options tasks, then five blocks of five four-pairs tasks; the
  // last block is the one the top level could not pass beyond, and the one task drawn after it
  // was never shown.
  EXPECT_EQ(r.total, 4 * 20 + 5 * 5);
  EXPECT_EQ(r.correct, r.total);
  EXPECT_EQ(r.incorrect, 0);
  EXPECT_EQ(r.levelStart, 2);
  EXPECT_EQ(r.levelStop, 10);
  EXPECT_FLOAT_EQ(r.score, 100.0f);
  EXPECT_EQ(r.userBreak, 0);
  EXPECT_DOUBLE_EQ(r.percent, 99.0);
  EXPECT_NE(r.propsText.str().find("QuendilorovexEPoziom=10"), std::string::npos)
      << r.propsText.str();
  // The panel shows the level reached.
  EXPECT_EQ(settings->UDPoziom->Position(), 10);

  // The sounds: the instruction without waiting, then one signal per answer to its end.
  const auto& sounds = kit.Backend().Sounds();
  ASSERT_FALSE(sounds.empty());
  EXPECT_FALSE(sounds[0].sync);
  int syncs = 0;
  for (const auto& sound : sounds) syncs += sound.sync ? 1 : 0;
  EXPECT_EQ(syncs, r.total);

  // One block line per closed block and the closing line.
  int blockLines = 0;
  for (const std::string& line : logLines) blockLines += line.rfind("Ustawienia: ", 0) == 0;
  EXPECT_EQ(blockLines, 9);
  ASSERT_FALSE(logLines.empty());
  EXPECT_EQ(logLines.back().rfind("Zamknięcie: Ekranow=105;"_w, 0), 0u) << logLines.back();
  EXPECT_NE(logLines.back().find("UsrBreak=0;"), std::string::npos);
}

TEST_F(WholeTraining, AllWrongGoesDownAndEndsAtTheLowestLevel) {
  Settings s;
  s.level = 2;
  s.corrections = 0;
  Start(s);
  Play(By::Keyboard, false);
  ASSERT_TRUE(Closed());
  ASSERT_EQ(Delivered().size(), 1u);
  const TRN_RESULTS& r = Delivered()[0];
  EXPECT_EQ(r.total, 40);
  EXPECT_EQ(r.correct, 0);
  EXPECT_EQ(r.incorrect, 40);
  EXPECT_EQ(r.levelStop, 1);
  EXPECT_FLOAT_EQ(r.score, -100.0f);
  EXPECT_EQ(settings->UDPoziom->Position(), 1);
  EXPECT_EQ(window->LInfo->Caption(), "KONIEC TRENINGU");
}

TEST_F(WholeTraining, ALoweredLevelIsAnnouncedOnlyWithTheLevelInformation) {
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "level information on" : "level information off");
    ticks.clear();
    std::vector<std::string> messages;
    const TNotifyEvent keep = window->OnAfterTick;
    window->OnAfterTick = [&, keep](TObject* sender) {
      keep(sender);
      if (State() == ts::kLevelMessage && window->stateBeforeTick != ts::kLevelMessage)
        messages.push_back(window->LInfo->Caption());
    };
    Settings s;
    s.level = 2;
    s.corrections = 0;
    s.levelInfo = announced;
    Start(s);
    Play(By::Keyboard, false);
    window->OnAfterTick = keep;
    ASSERT_TRUE(Closed());
    // One block at level 2 lowers the level once; the block at level 1 ends the training.
    int messageTicks = 0;
    for (const auto& run : Runs())
      if (run.first == ts::kLevelMessage) messageTicks += run.second;
    if (announced) {
      EXPECT_EQ(messages, std::vector<std::string>{"Następne zadania będą łatwiejsze."_w});
      EXPECT_EQ(messageTicks, 8);
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(messageTicks, 0);
    }
    EXPECT_EQ(settings->UDPoziom->Position(), 1);
  }
  ASSERT_EQ(Delivered().size(), 2u);
  EXPECT_EQ(Delivered()[0].total, Delivered()[1].total);
}

TEST_F(WholeTraining, TheClosingLineReachesTheLogFile) {
  Settings s;
  Start(s);
  Run(8000);
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_TRUE(Closed());
  const std::string file = LogFolder(kLogStem) + "/" + DateToStr(Now()) + ".log";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in.good()) << file;
  std::string line;
  std::string last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  EXPECT_NE(last.find("Zamknięcie: Ekranow=0;"_w), std::string::npos) << last;
  EXPECT_NE(last.find("UsrBreak=1;"), std::string::npos) << last;
}

TEST_F(WholeTraining, ASecondTrainingStartsAtTheLevelTheFirstReached) {
  Settings s;
  s.level = 9;  // four-pairs tasks: five tasks a block
  Start(s);
  // Level 9 passed, level 10 begun: stop with Esc twice.
  Play(By::Keyboard, true, [this] { return window->engine.props.level == 9; });
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_TRUE(Closed());
  ASSERT_EQ(Delivered().size(), 1u);
  const int reached = settings->UDPoziom->Position();
  EXPECT_EQ(reached, 10);

  ticks.clear();
  window->Show();
  Run(10);
  EXPECT_EQ(window->startLevel, reached);
  EXPECT_EQ(window->engine.props.level, reached - 1);
  Play(By::Keyboard, true);
  ASSERT_EQ(Delivered().size(), 2u);
  EXPECT_EQ(Delivered()[1].levelStart, reached);
  EXPECT_EQ(Delivered()[1].levelStop, 10);
}

}  // namespace
}  // namespace e2e
