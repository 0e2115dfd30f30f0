// The host run by a test keeps its data where the test says, or in a home of its own that is gone
// when the run ends: never in the folders of whoever runs the tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"

namespace {

// What a shell run by RunProgram sees of its folders, one a line: HOME, XDG_DATA_HOME and
// XDG_CONFIG_HOME. It leaves a file in a home given to it (and only there, so that a run given
// none writes nothing of the user's), to show that the home goes with what is in it.
std::vector<std::string> FoldersSeen(const std::vector<std::string>& env) {
  const ProgramRun run =
      RunProgram("/bin/sh",
                 {"-c",
                  "echo \"$HOME\"; echo \"$XDG_DATA_HOME\"; echo \"$XDG_CONFIG_HOME\"; "
                  "case \"$HOME\" in /tmp/host-test-home-*) mkdir -p \"$XDG_DATA_HOME\" && "
                  "echo x > \"$XDG_DATA_HOME/results.jsonl\";; esac"},
                 env, 10000);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::vector<std::string> lines;
  std::istringstream in(run.output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ProgramRun, ARunThatNamesNoHomeWritesInAHomeOfItsOwnThatGoesWithIt) {
  const char* userHome = std::getenv("HOME");
  const std::vector<std::string> seen = FoldersSeen({});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].rfind("/tmp/host-test-home-", 0), 0u) << seen[0];
  if (userHome != nullptr) {
    EXPECT_NE(seen[0], userHome);
  }
  EXPECT_EQ(seen[1], seen[0] + "/.local/share");
  EXPECT_EQ(seen[2], seen[0] + "/.config");
  EXPECT_FALSE(std::filesystem::exists(seen[0])) << "the run's home was left behind";
}

// A test that names its folders gets them as it named them.
TEST(ProgramRun, ARunThatNamesItsFoldersGetsThem) {
  const std::string dir = FreshFolder("program-run-folders");
  struct Case {
    std::vector<std::string> env;
    std::string home, data;  // what the run sees; an empty home: whatever the test's own is
  };
  const Case cases[] = {
      {{"HOME=" + dir + "/h", "XDG_DATA_HOME=" + dir + "/d"}, dir + "/h", dir + "/d"},
      {{"XDG_DATA_HOME=" + dir + "/d"}, "", dir + "/d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env.front());
    const std::vector<std::string> seen = FoldersSeen(c.env);
    ASSERT_EQ(seen.size(), 3u);
    if (c.home.empty()) {
      EXPECT_NE(seen[0].rfind("/tmp/host-test-home-", 0), 0u) << "a home was given instead";
    } else {
      EXPECT_EQ(seen[0], c.home);
    }
    EXPECT_EQ(seen[1], c.data);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
