// The check of read-aloud on a machine: a text spoken into a wave file with its length, and a
// command line it does not take.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace fs = std::filesystem;

namespace {

class SpeakTool : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("speak-test-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with `args`; its output (both streams) goes to output_.
  int Run(const std::string& args) {
    const std::string command =
        std::string("'") + SPEAK_PATH + "' " + args + " >'" + (dir_ / "log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(dir_ / "log");
    output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string output_;
};

TEST_F(SpeakTool, WritesTheSpokenWaveAndItsLength) {
  const fs::path wave = dir_ / "zdanie.wav";
  ASSERT_EQ(Run("--rate 120 'Zażółć gęślą jaźń' '" + wave.string() + "'"), 0) << output_;
  std::ifstream in(wave, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const platform::WaveCheck check = platform::CheckWave(bytes.data(), bytes.size());
  ASSERT_EQ(check.refusal, "");
  EXPECT_NE(output_.find("spoken at 120 words a minute: " + std::to_string(check.durationMs) +
                         " ms, " + std::to_string(bytes.size()) + " bytes"),
            std::string::npos)
      << output_;

  EXPECT_EQ(Run("'   ' '" + (dir_ / "pusty.wav").string() + "'"), 0) << output_;
  EXPECT_NE(output_.find("nothing to say"), std::string::npos) << output_;
  EXPECT_FALSE(fs::exists(dir_ / "pusty.wav"));
}

TEST_F(SpeakTool, RefusesACommandLineItDoesNotTake) {
  for (const char* args : {"", "--rate", "--rate 20 tak", "--rate szybko tak", "a b c"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args), 2);
    EXPECT_NE(output_.find("usage: speak"), std::string::npos) << output_;
  }
}

}  // namespace
