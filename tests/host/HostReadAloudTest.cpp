// Read-aloud in a headless training, as its sounds log tells it: the first task's expression
// spoken before the patient's first key, each option as the cursor reaches it and again on P,
// no text heard while a sound of the training plays, and nothing after Esc; without it the
// run is the same but for the spoken lines.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "platform/Speech.h"
#include "support/JournalMaterial.h"

namespace {

// One line of the sounds log.
struct LoggedSound {
  long long at = -1;
  bool sync = false;
  long long ms = -1;
  std::string speech;  // the spoken text, empty for a sound of the archive
  long long end = -1;  // when it was last heard: cut short, or its end
  std::string line;
};

std::vector<LoggedSound> ReadLog(const std::string& path) {
  std::vector<LoggedSound> sounds;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    LoggedSound s;
    s.line = line;
    std::istringstream fields(line);
    std::string how, what;
    fields >> s.at >> how >> s.ms;
    std::getline(fields >> std::ws, what);
    s.sync = how == "sync";
    s.end = s.at + s.ms;
    const std::string quote = "speech: \"";
    if (what.rfind(quote, 0) == 0) {
      const size_t close = what.find('"', quote.size());
      s.speech = what.substr(quote.size(), close - quote.size());
      const std::string cut = " stopped at ";
      if (const size_t at = what.find(cut, close); at != std::string::npos)
        s.end = std::stoll(what.substr(at + cut.size()));
    }
    sounds.push_back(s);
  }
  return sounds;
}

// The options of each task of the material, by its expression (UTF-8).
std::vector<std::string> OptionsOf(const std::string& expression) {
  std::istringstream material(journalmaterial::kMaterial);
  for (std::string line; std::getline(material, line);) {
    const size_t dash = line.find(" - ");
    if (dash == std::string::npos ||
        line.substr(line.find(". ") + 2, dash - line.find(". ") - 2) != expression)
      continue;
    std::vector<std::string> options;
    std::istringstream rest(line.substr(dash + 3));
    for (std::string option; std::getline(rest >> std::ws, option, ';');) {
      if (option.rfind("<ca>", 0) == 0) option.erase(0, 4);
      if (!option.empty()) options.push_back(option);
    }
    return options;
  }
  return {};
}

class HostReadAloud : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder("host-read-aloud");
    std::ofstream(dir_ + "/journal.dat", std::ios::binary) << journalmaterial::ArchiveBytes(true);
    std::ofstream(dir_ + "/script.txt") << kScript;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A training of four options with sound, without corrections or time limits; `extra` are
  // the read-aloud options. Its sounds log, and its results and first answer as JSON.
  std::vector<LoggedSound> Run(const std::vector<std::string>& extra, const std::string& name) {
    std::vector<std::string> args = {"--headless",
                                     "--script",
                                     dir_ + "/script.txt",
                                     "--start-time",
                                     "2024-03-01 10:00:00",
                                     "--archive",
                                     dir_ + "/journal.dat",
                                     "--set",
                                     "EPoziom=1",
                                     "--set",
                                     "CkInformacjaSluchowa=1",
                                     "--set",
                                     "CkLiczbaPoprawek=0",
                                     "--set",
                                     "CkCzasReakcji=0",
                                     "--sounds-log",
                                     dir_ + "/" + name + ".log",
                                     "--results-json",
                                     dir_ + "/" + name + ".json",
                                     "--answers-json",
                                     dir_ + "/" + name + "-answers.json",
                                     "--train",
                                     "3,1"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun run = RunProgram(HostProgram(), args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return ReadLog(dir_ + "/" + name + ".log");
  }

  // The patient's keys: two steps down the options of the first task, the last option again,
  // it put in the slot and submitted; a step in the next task, Esc while it is being spoken,
  // and keys after Esc that must say nothing.
  static constexpr const char* kScript =
      "wait 8000\nkey Down\nwait 400\nkey Down\nwait 2600\nkey P\nwait 2500\nkey Insert\n"
      "wait 300\nkey Enter\nwait 32200\nkey Down\nwait 300\nkey Esc\nwait 300\nkey P\nkey Down\n"
      "wait 300\nkey Esc\n";
  static constexpr long long kFirstKey = 8000;
  static constexpr long long kDowns[] = {8000, 8400, 46000};
  static constexpr long long kAgain = 11000;
  static constexpr long long kEsc = 46300;

  std::string dir_;
};

TEST_F(HostReadAloud, TheSoundsLogHasEveryTextWhereThePatientMeetsIt) {
  if (!platform::SpeechAvailable())
    GTEST_SKIP() << "skipped: speech unavailable (" << platform::SpeechUnavailableReason() << ")";
  const std::vector<LoggedSound> log = Run({"--read-aloud"}, "on");
  std::vector<LoggedSound> spoken;
  std::vector<LoggedSound> others;
  for (const LoggedSound& s : log) (s.speech.empty() ? others : spoken).push_back(s);
  ASSERT_GE(spoken.size(), 5u) << ReadFile(dir_ + "/on.log");
  ASSERT_FALSE(others.empty());

  // The first task's expression, whole, when it appears and before the first key.
  const std::string answers = ReadFile(dir_ + "/on-answers.json");
  const nlohmann::json first = nlohmann::json::parse(answers.substr(0, answers.find('\n')));
  const std::string expression = first["tasks"][0]["expression"].get<std::string>();
  EXPECT_EQ(spoken[0].speech, expression);
  EXPECT_LE(spoken[0].end, kFirstKey) << spoken[0].line;

  // Each step down says the option it reached, an option of the task on the board (the one
  // whose expression was said last), another than the one before; P says it again.
  std::string task;
  std::string under;
  for (const LoggedSound& s : spoken) {
    const bool byKey =
        s.at == kDowns[0] || s.at == kDowns[1] || s.at == kDowns[2] || s.at == kAgain;
    if (!byKey) {
      task = s.speech;
      continue;
    }
    const std::vector<std::string> options = OptionsOf(task);
    EXPECT_NE(std::find(options.begin(), options.end(), s.speech), options.end())
        << s.line << " is not an option of " << task;
    if (s.at == kAgain) {
      EXPECT_EQ(s.speech, under) << s.line;
    } else {
      EXPECT_NE(s.speech, under) << s.line;
    }
    under = s.speech;
  }
  for (const long long key : {kDowns[0], kDowns[1], kDowns[2], kAgain}) {
    EXPECT_EQ(std::count_if(spoken.begin(), spoken.end(),
                            [key](const LoggedSound& s) { return s.at == key; }),
              1)
        << "one text at " << key;
  }

  // Never heard while a sound of the training plays; nothing after Esc, and what Esc cut
  // ended there.
  for (const LoggedSound& s : spoken) {
    for (const LoggedSound& o : others)
      EXPECT_TRUE(s.end <= o.at || o.at + o.ms <= s.at) << s.line << " overlaps " << o.line;
    EXPECT_LT(s.at, kEsc) << s.line;
    EXPECT_LE(s.end, kEsc) << s.line;
  }
  EXPECT_EQ(spoken.back().at, kDowns[2]);
  EXPECT_NE(spoken.back().line.find("stopped at " + std::to_string(kEsc)), std::string::npos)
      << spoken.back().line;

  // Without read-aloud: the same run but for the spoken lines.
  const std::vector<LoggedSound> silent = Run({}, "off");
  ASSERT_EQ(silent.size(), others.size());
  for (size_t i = 0; i < silent.size(); ++i) EXPECT_EQ(silent[i].line, others[i].line);
  EXPECT_EQ(ReadFile(dir_ + "/off.json"), ReadFile(dir_ + "/on.json"));
  EXPECT_EQ(ReadFile(dir_ + "/off-answers.json"), answers);
}

}  // namespace
