// The workstation's window worked by a script as a therapist's hands would (--drive-window):
// no patient until one is entered, the next visit number, the recent patients to pick from and
// their search, the question before hand-made settings are replaced, the confirmation of the
// defaults and the erasure of a patient's data. What each training was started with comes
// back in its results record; what the database holds afterwards is read from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"

namespace {

// Points of the window at 1024 x 768 (the narrow layout: the numbers beside the settings, the
// recent patients beside the history under them; see THostForm::LayOut).
constexpr const char* kPatientEdit = "720 78";
constexpr const char* kStartButton = "760 318";
constexpr const char* kEraseButton = "826 78";
constexpr const char* kDefaultsButton = "555 402";
constexpr const char* kSearchEdit = "970 447";
constexpr const char* kFirstRow = "860 508";
constexpr const char* kSecondRow = "860 552";
constexpr const char* kReactionTimeBox = "52 158";  // "Czas reakcji", off by default
// A training the patient leaves at once.
constexpr const char* kTraining = "wait 3000\nkey Esc\nkey Esc\nwait 500\n";

struct Record {
  int patient = 0;
  int visit = 0;
  std::string props;
};

std::vector<Record> Records(const std::string& path) {
  std::vector<Record> records;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    Record r;
    std::sscanf(line.c_str() + line.find("\"hostParam1\":"), "\"hostParam1\":%d,\"hostParam2\":%d",
                &r.patient, &r.visit);
    r.props = line.substr(line.find("\"propsText\""));
    records.push_back(r);
  }
  return records;
}

class HostWindowScript : public ::testing::Test {
 protected:
  HostWindowScript() : dir(FreshFolder("host-window-script")), db(dir + "/results.sqlite3") {
    // Patient 7 came twice at level 5, slowly; patient 12 once, later, at level 4.
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    EXPECT_NE(store, nullptr) << error;
    const struct {
      int patient, visit, day;
      const char* props;
    } stored[] = {
        {7, 1, 10, "QuendilorovexCBSzybkosc=wolne; QuendilorovexEPoziom=5; "},
        {7, 2, 11, "QuendilorovexCBSzybkosc=wolne; QuendilorovexEPoziom=5; "},
        {12, 4, 12, "QuendilorovexEPoziom=4; "},
    };
    for (const auto& s : stored) {
      StoredTraining t;
      t.patient = s.patient;
      t.visit = s.visit;
      t.startStamp = EncodeDate(2026, 12, static_cast<unsigned short>(s.day)) + 0.4;
      t.levelStart = 1;
      t.levelStop = 2;
      t.total = 4;
      t.propsText = s.props;
      if (store != nullptr) {
        EXPECT_TRUE(store->Store(t, error)) << error;
      }
    }
  }
  ~HostWindowScript() override { std::filesystem::remove_all(dir); }

  ProgramRun Run(const std::string& script) {
    std::ofstream(dir + "/script.txt") << script;
    return RunProgram(HostProgram(),
                      {"--headless", "--drive-window", "--script", dir + "/script.txt", "--screen",
                       "1024x768", "--db", db, "--start-time", "2026-12-18 10:00:00",
                       "--results-json", dir + "/results.json", "--screenshots", dir + "/shots"},
                      // The therapist's text size of this machine's user stays out of it.
                      {"XDG_DATA_HOME=" + dir, "XDG_CONFIG_HOME=" + dir + "/config"});
  }

  std::vector<StoredTraining> History(int32_t patient) {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    std::vector<StoredTraining> rows;
    EXPECT_NE(store, nullptr) << error;
    if (store != nullptr) {
      EXPECT_TRUE(store->History(patient, rows, error)) << error;
    }
    return rows;
  }

  std::string dir;
  std::string db;
};

TEST_F(HostWindowScript, PatientIsAskedForPickedFromTheListAndGetsTheNextVisit) {
  std::string script = "wait 200\n";
  // No patient: the start button asks for one, and no training starts.
  script += std::string("click ") + kStartButton + "\ndialog OK\nwait 200\n";
  // The newest first: patient 12, then patient 7, whose next visit is 3.
  script +=
      std::string("click ") + kSecondRow + "\nwait 200\nclick " + kStartButton + "\n" + kTraining;
  // A new number typed in: visit 1.
  script += std::string("click ") + kPatientEdit + "\ntype 31\nkey Tab\nwait 200\nclick " +
            kStartButton + "\n" + kTraining;
  // The search narrows the list to the numbers beginning with 1: patient 12 alone, visit 5.
  script += std::string("click ") + kSearchEdit + "\ntype 1\nwait 200\nclick " + kFirstRow +
            "\nwait 200\nclick " + kStartButton + "\n" + kTraining;
  const ProgramRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Record> records = Records(dir + "/results.json");
  ASSERT_EQ(records.size(), 3u) << ReadFile(dir + "/results.json");
  EXPECT_EQ(records[0].patient, 7);
  EXPECT_EQ(records[0].visit, 3);
  EXPECT_EQ(records[1].patient, 31);
  EXPECT_EQ(records[1].visit, 1);
  EXPECT_EQ(records[2].patient, 12);
  EXPECT_EQ(records[2].visit, 5);
  // Each patient's settings came back when the patient was entered; the new one got defaults.
  EXPECT_NE(records[0].props.find("QuendilorovexCBSzybkosc=wolne;"), std::string::npos);
  EXPECT_NE(records[1].props.find("QuendilorovexCBSzybkosc=normalne;"), std::string::npos);
  EXPECT_NE(records[2].props.find("QuendilorovexEPoziom=4;"), std::string::npos);
  EXPECT_EQ(History(7).size(), 3u);
  EXPECT_EQ(History(31).size(), 1u);
  for (const char* shot : {"host.png", "host-end.png"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/shots/" + shot)) << shot;
}

TEST_F(HostWindowScript, HandMadeSettingsAreReplacedOnlyWhenTheTherapistSaysSo) {
  std::string script = "wait 200\n";
  // Changed by hand, then patient 7 entered: kept when the answer is no.
  script += std::string("click ") + kReactionTimeBox + "\nclick " + kPatientEdit +
            "\ntype 7\nkey Tab\ndialog Nie\nwait 200\nclick " + kStartButton + "\n" + kTraining;
  // Still changed by hand when patient 12 is entered: replaced when the answer is yes.
  script += std::string("click ") + kPatientEdit + "\ntype 12\nkey Tab\ndialog Tak\nwait 200\n" +
            "click " + kStartButton + "\n" + kTraining;
  // The defaults come back only once confirmed: refused, patient 12's level stays.
  script += std::string("click ") + kDefaultsButton + "\ndialog Nie\nwait 200\nclick " +
            kStartButton + "\n" + kTraining;
  // Confirmed: the defaults.
  script += std::string("click ") + kDefaultsButton + "\ndialog Tak\nwait 200\nclick " +
            kStartButton + "\n" + kTraining;
  const ProgramRun run = Run(script);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Record> records = Records(dir + "/results.json");
  ASSERT_EQ(records.size(), 4u) << ReadFile(dir + "/results.json");
  EXPECT_EQ(records[0].patient, 7);
  EXPECT_NE(records[0].props.find("QuendilorovexCkCzasReakcji=1;"), std::string::npos);
  EXPECT_NE(records[0].props.find("QuendilorovexEPoziom=1;"), std::string::npos);
  EXPECT_EQ(run.output.find("patient 7: Ustawienia z treningu"), std::string::npos) << run.output;
  EXPECT_EQ(records[1].patient, 12);
  EXPECT_NE(records[1].props.find("QuendilorovexCkCzasReakcji=0;"), std::string::npos);
  EXPECT_NE(records[1].props.find("QuendilorovexEPoziom=4;"), std::string::npos);
  EXPECT_NE(run.output.find("patient 12: Ustawienia z treningu 2026-12-12"), std::string::npos)
      << run.output;
  EXPECT_NE(records[2].props.find("QuendilorovexEPoziom=4;"), std::string::npos);
  EXPECT_NE(records[3].props.find("QuendilorovexEPoziom=1;"), std::string::npos);
}

TEST_F(HostWindowScript, ErasingAPatientAsksFirstAndLeavesTheOthers) {
  const std::string enter = std::string("wait 200\nclick ") + kPatientEdit +
                            "\ntype 7\nkey Tab\nwait 200\nclick " + kEraseButton + "\n";
  // Refused: nothing goes.
  ProgramRun run = Run(enter + "dialog Nie\nwait 500\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(History(7).size(), 2u);
  // Confirmed: the patient's trainings go, the message says so, the other patient stays.
  run = Run(enter + "dialog Tak\nwait 200\ndialog OK\nwait 500\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(History(7).empty());
  ASSERT_EQ(History(12).size(), 1u);
  EXPECT_EQ(History(12)[0].visit, 4);
}

}  // namespace
