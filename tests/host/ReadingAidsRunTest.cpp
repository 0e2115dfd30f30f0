// Read-aloud and the clearer screen through the whole program: the window hands each patient's
// choices, restored from their last training, to the module, whose sounds log then has the
// spoken texts, and the same run with them off has exactly the sounds without them; each
// training is stored with the choices it ran with, also those a headless run's flags asked for;
// the therapist's text size is kept for the next start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "choices/ReadingAids.h"
#include "platform/Speech.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Spoken(const std::string& line) { return line.find(" speech: \"") != std::string::npos; }

class ReadingAidsRun : public ::testing::Test {
 protected:
  ReadingAidsRun() : dir(FreshFolder("reading-aids-run")), db(dir + "/results.sqlite3") {
    // Patient 7 trained with read-aloud last time, patient 8 without; the same settings.
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    EXPECT_NE(store, nullptr) << error;
    for (const int patient : {7, 8}) {
      StoredTraining t;
      t.patient = patient;
      t.visit = 1;
      t.startStamp = EncodeDate(2026, 12, 10) + 0.4;
      t.total = 4;
      t.propsText = "QuendilorovexEPoziom=1; QuendilorovexCkInformacjaSluchowa=1; ";
      t.hostChoices = patient == 7 ? "{\"readAloud\":true,\"speechRate\":150}" : "{}";
      if (store != nullptr) {
        EXPECT_TRUE(store->Store(t, error)) << error;
      }
    }
  }
  ~ReadingAidsRun() override { std::filesystem::remove_all(dir); }

  // The window driven: the patient entered, a training started and left after nine seconds.
  ProgramRun Drive(int patient, const std::string& name) {
    std::ofstream(dir + "/" + name + ".txt")
        << "wait 200\nclick 720 78\ntype " << patient
        << "\nkey Tab\nwait 200\nclick 760 318\nwait 9000\nkey Esc\nkey Esc\nwait 500\n";
    return RunProgram(HostProgram(),
                      {"--headless", "--drive-window", "--script", dir + "/" + name + ".txt",
                       "--screen", "1024x768", "--db", db, "--start-time", "2026-12-18 10:00:00",
                       "--sounds-log", dir + "/" + name + ".log"},
                      {"XDG_DATA_HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config"});
  }

  // The choices of the patient's newest training.
  ReadingAids Newest(int32_t patient) {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    std::vector<StoredTraining> rows;
    EXPECT_NE(store, nullptr) << error;
    if (store != nullptr) {
      EXPECT_TRUE(store->History(patient, rows, error)) << error;
    }
    // Oldest first: the one stored in the setting up, then the run's.
    EXPECT_EQ(rows.size(), 2u);
    return rows.empty() ? ReadingAids()
                        : ReadingAids::FromChoices(HostChoices::Parse(rows.back().hostChoices));
  }

  std::string dir;
  std::string db;
};

TEST_F(ReadingAidsRun, TheWindowHandsEachPatientsChoicesToTheModuleAndStoresThem) {
  const ProgramRun on = Drive(7, "on");
  ASSERT_EQ(on.exitCode, 0) << on.output;
  const ProgramRun off = Drive(8, "off");
  ASSERT_EQ(off.exitCode, 0) << off.output;
  // Each training is stored with what it ran with: the patient's own choices.
  EXPECT_EQ(Newest(7), (ReadingAids{true, 150, false, false}));
  EXPECT_EQ(Newest(8), ReadingAids());

  const std::vector<std::string> spokenRun = Lines(ReadFile(dir + "/on.log"));
  const std::vector<std::string> silentRun = Lines(ReadFile(dir + "/off.log"));
  ASSERT_FALSE(silentRun.empty());
  for (const std::string& line : silentRun) EXPECT_FALSE(Spoken(line)) << line;
  std::vector<std::string> unspoken;
  int spoken = 0;
  for (const std::string& line : spokenRun) {
    if (Spoken(line)) {
      ++spoken;
    } else {
      unspoken.push_back(line);
    }
  }
  // Without the spoken texts, the two runs played the same sounds at the same moments.
  EXPECT_EQ(unspoken, silentRun);
  if (platform::SpeechAvailable()) {
    EXPECT_GE(spoken, 1) << ReadFile(dir + "/on.log");
  } else {
    EXPECT_EQ(spoken, 0);
    EXPECT_NE(on.output.find("speech unavailable"), std::string::npos) << on.output;
  }
}

TEST_F(ReadingAidsRun, AHeadlessRunStoresWhatItsFlagsAskedFor) {
  std::ofstream(dir + "/leave.txt") << "wait 3000\nkey Esc\nkey Esc\nwait 500\n";
  const ProgramRun run =
      RunProgram(HostProgram(),
                 {"--headless", "--script", dir + "/leave.txt", "--db", db, "--start-time",
                  "2026-12-18 10:00:00", "--train", "8,2", "--read-aloud=120", "--large-text"},
                 {"XDG_DATA_HOME=" + dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Newest(8), (ReadingAids{true, 120, true, false}));
}

TEST_F(ReadingAidsRun, TheTextSizeChosenInTheWindowIsKeptForTheNextStart) {
  const std::string file = dir + "/config/analogie-host/window.conf";
  const auto drive = [&](const std::string& script) {
    std::ofstream(dir + "/size.txt") << script;
    return RunProgram(HostProgram(),
                      {"--headless", "--drive-window", "--script", dir + "/size.txt", "--screen",
                       "1024x768", "--db", db, "--start-time", "2026-12-18 10:00:00"},
                      {"XDG_DATA_HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config"});
  };
  // "duży", top right beside the clock.
  ProgramRun run = drive("wait 200\nclick 880 28\nwait 200\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(file), "text-size=large\n");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The next start opens at the large size: "normalny" has moved left, where it is clicked.
  run = drive("wait 200\nclick 800 28\nwait 200\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(file), "text-size=normal\n");
}

}  // namespace
