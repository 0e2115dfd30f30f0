// Whole trainings through the real event loop on the scripted backend, with the real archive
// and the shipped material. The material's shape (how many levels, how many tasks a level) is
// read from the engine, so the counts below follow the material rather than a copy of it.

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
  ASSERT_FALSE(window->LoadFailed());
  std::vector<std::string> endMessages;
  std::vector<std::string> levelMessages;
  int previousState = -1;
  int lastLevel = 0;
  std::vector<int> levelsSeen;
  for (int64_t t = 0; t < int64_t{4} * 3600 * 1000 && !Closed(); t += 250) {
    if (State() == ts::kAnswering && Designed<TPanel>("CenterPanel")->Visible()) KeyboardStep(true);
    if (State() == ts::kLevelMessage && previousState != ts::kLevelMessage)
      levelMessages.push_back(Designed<TLabel>("LInfo")->Caption());
    previousState = State();
    if (State() == ts::kEnding && endMessages.empty())
      endMessages.push_back(Designed<TLabel>("LInfo")->Caption());
    const int level = window->Engine().props.level + 1;
    if (level != lastLevel) levelsSeen.push_back(level);
    lastLevel = level;
    Run(250);
  }
  ASSERT_TRUE(Closed());
  const int top = TopLevel();
  ASSERT_GE(MaterialLevels(), 2);
  std::vector<int> climb;
  int tasks = 0;
  for (int level = 2; level <= top; ++level) {
    climb.push_back(level);
    tasks += BlockTasks(level);
  }
  EXPECT_EQ(levelsSeen, climb);
  // Every raised level is announced once, after the first task of its block, for 8 ticks.
  EXPECT_EQ(levelMessages, std::vector<std::string>(static_cast<size_t>(top - 2),
                                                    "Następne zadania będą trudniejsze."_w));
  for (const auto& run : Runs()) {
    if (run.first == ts::kLevelMessage) {
      EXPECT_EQ(run.second, 8);
    }
  }
  ASSERT_EQ(endMessages.size(), 1u);
  EXPECT_EQ(endMessages[0], "KONIEC TRENINGU");

  ASSERT_EQ(Delivered().size(), 1u);
  const TRN_RESULTS& r = Delivered()[0];
  // One block at every level from 2 to the top: whole material levels of four-options tasks,
  // then a quarter as many four-pairs tasks; the last block is the one the top level could not
  // pass beyond, and the one task drawn after it was never shown.
  EXPECT_EQ(r.total, tasks);
  EXPECT_EQ(r.correct, r.total);
  EXPECT_EQ(r.incorrect, 0);
  EXPECT_EQ(r.levelStart, 2);
  EXPECT_EQ(r.levelStop, top);
  EXPECT_FLOAT_EQ(r.score, 100.0f);
  EXPECT_EQ(r.userBreak, 0);
  EXPECT_DOUBLE_EQ(r.percent, 99.0);
  EXPECT_NE(r.propsText.str().find("QuendilorovexEPoziom=" + std::to_string(top) + ";"),
            std::string::npos)
      << r.propsText.str();
  // The panel shows the level reached.
  EXPECT_EQ(settings->UDPoziom->Position(), top);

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
  EXPECT_EQ(blockLines, top - 1);
  ASSERT_FALSE(logLines.empty());
  EXPECT_EQ(logLines.back().rfind("Zamknięcie: Ekranow="_w + std::to_string(tasks) + ";", 0), 0u)
      << logLines.back();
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
  // One block at level 2 lowers the level; the block at level 1 ends the training.
  const int tasks = BlockTasks(2) + BlockTasks(1);
  EXPECT_EQ(r.total, tasks);
  EXPECT_EQ(r.correct, 0);
  EXPECT_EQ(r.incorrect, tasks);
  EXPECT_EQ(r.levelStop, 1);
  EXPECT_FLOAT_EQ(r.score, -100.0f);
  EXPECT_EQ(settings->UDPoziom->Position(), 1);
  EXPECT_EQ(Designed<TLabel>("LInfo")->Caption(), "KONIEC TRENINGU");
}

TEST_F(WholeTraining, ALoweredLevelIsAnnouncedOnlyWithTheLevelInformation) {
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "level information on" : "level information off");
    ticks.clear();
    std::vector<std::string> messages;
    const TNotifyEvent keep = window->OnAfterTick;
    window->OnAfterTick = [&, keep](TObject* sender) {
      keep(sender);
      if (State() == ts::kLevelMessage && window->StateBeforeTick() != ts::kLevelMessage)
        messages.push_back(Designed<TLabel>("LInfo")->Caption());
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
  // The tests of one run share the day file: this training's line is told from theirs by a
  // training time no other test sets.
  Settings s;
  s.trainingMinutes = 47;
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
  std::string closing;
  while (std::getline(in, line))
    if (line.find("Zamknięcie: "_w) != std::string::npos &&
        line.find(";ECzasTreningu=47;") != std::string::npos)
      closing = line;
  EXPECT_NE(closing.find("Zamknięcie: Ekranow=0;"_w), std::string::npos) << closing;
  EXPECT_NE(closing.find("UsrBreak=1;"), std::string::npos) << closing;
}

TEST_F(WholeTraining, ASecondTrainingStartsAtTheLevelTheFirstReached) {
  const int top = TopLevel();
  Settings s;
  s.level = top - 1;  // four-pairs tasks: a short block
  Start(s);
  // The level below the top passed, the top level begun: stop with Esc twice.
  Play(By::Keyboard, true, [this, top] { return window->Engine().props.level == top - 1; });
  Key(vk::Escape);
  Run(100);
  Key(vk::Escape);
  Run(100);
  ASSERT_TRUE(Closed());
  ASSERT_EQ(Delivered().size(), 1u);
  const int reached = settings->UDPoziom->Position();
  EXPECT_EQ(reached, top);

  ticks.clear();
  window->Show();
  Run(10);
  EXPECT_EQ(window->StartLevel(), reached);
  EXPECT_EQ(window->Engine().props.level, reached - 1);
  Play(By::Keyboard, true);
  ASSERT_EQ(Delivered().size(), 2u);
  EXPECT_EQ(Delivered()[1].levelStart, reached);
  EXPECT_EQ(Delivered()[1].levelStop, top);
}

}  // namespace
}  // namespace e2e
