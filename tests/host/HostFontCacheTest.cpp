// The fonts a start found and the heights and widths it measured are remembered in the user's
// cache folder, and a start from a damaged or stale record finds them again and writes it
// anew; whichever way they were found, the same first frame is drawn.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostTestSupport.h"

namespace {

TEST(HostFontCache, FirstStartRemembersTheFontsAndADamagedRecordIsWrittenAnew) {
  const std::string dir = FreshFolder("host-font-cache");
  const std::string cache = dir + "/cache/analogie/fonts";
  auto firstFrame = [&](const std::string& shot) {
    const std::string script = dir + "/script.txt";
    std::ofstream(script) << "wait 7000\nscreenshot " << shot << "\n";
    // The tasks are drawn from the clock's seconds: every run starts at the same time, so that
    // each draws the same task and only the fonts' way of being found can tell them apart.
    const ProgramRun run =
        RunProgram(HostProgram(),
                   {"--headless", "--script", script, "--screen", "640x480", "--train", "1,1",
                    "--start-time", "2026-12-01 10:00:00", "--results-json", dir + "/r.jsonl"},
                   {"XDG_CACHE_HOME=" + dir + "/cache", "SDL_AUDIODRIVER=dummy"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadFile(shot);
  };

  const std::string fresh = firstFrame(dir + "/fresh.png");
  ASSERT_FALSE(fresh.empty());
  const std::string record = ReadFile(cache);
  EXPECT_EQ(record.rfind("analogie-faces 3\n", 0), 0u) << record;
  EXPECT_NE(record.find("\tArial\t"), std::string::npos) << record;
  EXPECT_NE(record.find("\nheight\t"), std::string::npos) << record;
  EXPECT_NE(record.find("\nwidth\t"), std::string::npos) << record;
  struct stat st {};
  ASSERT_EQ(stat(cache.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((dir + "/cache/analogie").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(firstFrame(dir + "/remembered.png"), fresh);
  EXPECT_EQ(ReadFile(cache), record) << "a start that found everything remembered rewrote it";

  // A record cut short is not believed, and is replaced by a whole one.
  std::ofstream(cache, std::ios::trunc) << record.substr(0, record.size() / 2);
  EXPECT_EQ(firstFrame(dir + "/damaged.png"), fresh);
  const std::string rewritten = ReadFile(cache);
  EXPECT_EQ(rewritten.rfind("analogie-faces 3\n", 0), 0u) << rewritten;
  EXPECT_NE(rewritten.find("\nend\t"), std::string::npos) << rewritten;
  EXPECT_NE(rewritten.find("\tArial\t"), std::string::npos) << rewritten;
  std::filesystem::remove_all(dir);
}

}  // namespace
