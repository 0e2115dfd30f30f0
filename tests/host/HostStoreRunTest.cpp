// The built host with a results database: a patient's next training takes the settings of
// the last one (the level reached included), a new patient gets the defaults, --set wins, and
// the export and the report exit 0 only when their file was written.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "export/CsvExport.h"
#include "store/Spool.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"

namespace {

// The folder of the run's own data, so that no real results file of the user is imported.
std::vector<std::string> DataHome(const std::string& dir) { return {"XDG_DATA_HOME=" + dir}; }

std::vector<StoredTraining> History(const std::string& db, int32_t patient) {
  std::string error;
  auto store = SqliteResultsStore::Open(db, error);
  std::vector<StoredTraining> rows;
  EXPECT_NE(store, nullptr) << error;
  if (store != nullptr) {
    EXPECT_TRUE(store->History(patient, rows, error)) << error;
  }
  return rows;
}

TEST(HostStore, NextVisitStartsWhereTheLastEndedNewPatientGetsDefaultsSetWins) {
  const std::string dir = FreshFolder("host-restore");
  const std::string db = dir + "/results.sqlite3";
  // A task ends by its one-second answer time within each wait, so each record has levels; the
  // script's time runs on from one training into the next.
  std::ofstream(dir + "/script.txt")
      << "wait 120000\nkey Esc\nkey Esc\nwait 120000\nkey Esc\nkey Esc\n"
         "wait 120000\nkey Esc\nkey Esc\n";
  const std::vector<std::string> timed = {"--set", "CkCzasReakcji=1", "--set", "ECzasReakcji=1"};
  // A run of one training takes a script of one training: lines left over fail the run.
  std::ofstream(dir + "/one.txt") << "wait 120000\nkey Esc\nkey Esc\n";
  auto run = [&](std::vector<std::string> args, const std::string& script = "script.txt") {
    std::vector<std::string> all = {"--headless", "--script",     dir + "/" + script,   "--db",
                                    db,           "--start-time", "2026-12-18 10:00:00"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), timed.begin(), timed.end());
    return RunProgram(HostProgram(), all, DataHome(dir));
  };

  // The first visit of patient 31 reached level 5: its settings text says so.
  {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    StoredTraining first;
    first.patient = 31;
    first.visit = 1;
    first.startStamp = EncodeDate(2026, 12, 17) + EncodeTime(9, 30, 0, 0);
    first.levelStart = 2;
    first.levelStop = 5;
    first.total = 12;
    first.propsText =
        "QuendilorovexCBSzybkosc=wolne; QuendilorovexEPoziom=5; QuendilorovexUDPoziom=5; ";
    first.moduleName = "Quendilorovex";
    ASSERT_TRUE(store->Store(first, error)) << error;
  }
  ProgramRun second = run({"--train", "31,2", "--train", "32,1", "--train", "31,3"});
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("patient 31: Ustawienia z treningu 2026-12-17 09:30"),
            std::string::npos)
      << second.output;
  std::vector<StoredTraining> p31 = History(db, 31);
  ASSERT_EQ(p31.size(), 3u);
  EXPECT_EQ(p31[1].levelStart, 5);
  EXPECT_NE(p31[1].propsText.find("QuendilorovexCBSzybkosc=wolne;"), std::string::npos)
      << p31[1].propsText;
  // Patient 32, never trained, starts from the defaults, not from patient 31's settings.
  std::vector<StoredTraining> p32 = History(db, 32);
  ASSERT_EQ(p32.size(), 1u);
  EXPECT_EQ(p32[0].levelStart, 1);
  EXPECT_NE(p32[0].propsText.find("QuendilorovexCBSzybkosc=normalne;"), std::string::npos);
  // Back to patient 31 in the same run: its last training's settings again.
  EXPECT_EQ(p31[2].levelStart, 5);

  // An explicit --set wins over the restored level.
  ProgramRun third = run({"--train", "31,4", "--set", "EPoziom=2"}, "one.txt");
  ASSERT_EQ(third.exitCode, 0) << third.output;
  p31 = History(db, 31);
  ASSERT_EQ(p31.size(), 4u);
  EXPECT_EQ(p31[3].levelStart, 2);
  EXPECT_NE(p31[3].propsText.find("QuendilorovexCBSzybkosc=wolne;"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A settings text changed by hand (or by another program) goes back into the panel only as far
// as the panel's own rules let it: a level beyond the material's, thresholds without their gap,
// no category and no kind of error information chosen are refused, keep their defaults, and the
// run says which and fails; what was fine is restored.
TEST(HostStore, ATamperedSettingsTextGoesBackOnlyAsFarAsThePanelsRulesLetIt) {
  const std::string dir = FreshFolder("host-tampered");
  const std::string db = dir + "/results.sqlite3";
  {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    StoredTraining last;
    last.patient = 41;
    last.visit = 1;
    last.startStamp = EncodeDate(2026, 12, 17) + EncodeTime(9, 30, 0, 0);
    last.propsText =
        "QuendilorovexCBSzybkosc=wolne; QuendilorovexEPoziom=25; QuendilorovexEPoziomNizszy=85; "
        "QuendilorovexEPoziomWyzszy=15; QuendilorovexRBAnaliza=0; QuendilorovexRBDetekcja=0; "
        "QuendilorovexRBOdpowiednik=0; QuendilorovexRBZestawy=0; QuendilorovexUDPoziom=25; "
        "QuendilorovexUDPoziomNizszy=85; QuendilorovexUDPoziomWyzszy=15; ";
    ASSERT_TRUE(store->Store(last, error)) << error;
  }
  // Another patient first: the run has begun when patient 41's settings are refused, and it
  // goes on with the defaults in their place.
  std::ofstream(dir + "/two.txt")
      << "wait 120000\nkey Esc\nkey Esc\nwait 120000\nkey Esc\nkey Esc\n";
  const ProgramRun run = RunProgram(HostProgram(),
                                    {"--headless", "--script", dir + "/two.txt", "--db", db,
                                     "--start-time", "2026-12-18 10:00:00", "--train", "42,1",
                                     "--train", "41,2", "--results-json", dir + "/results.json"},
                                    DataHome(dir));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  for (const char* name :
       {"EPoziom", "UDPoziom", "EPoziomNizszy", "EPoziomWyzszy", "RBDetekcja", "RBOdpowiednik"})
    EXPECT_NE(run.output.find(std::string("the setting Quendilorovex") + name +
                              " of the last training was not restored ("),
              std::string::npos)
        << name << "\n"
        << run.output;
  EXPECT_NE(run.output.find("Dopuszczalny zakres to: 1 - 20."), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("patient 41: Ustawienia z treningu 2026-12-17 09:30; domyślne: "
                            "EPoziom, EPoziomNizszy, EPoziomWyzszy, RBAnaliza"),
            std::string::npos)
      << run.output;
  // The training ran with the defaults where the text was refused, and with the rest of it.
  const std::string records = ReadFile(dir + "/results.json");
  const std::string record = records.substr(records.find("\"hostParam1\":41"));
  for (const char* setting :
       {"QuendilorovexEPoziom=1;", "QuendilorovexUDPoziom=1;", "QuendilorovexEPoziomNizszy=60;",
        "QuendilorovexEPoziomWyzszy=80;", "QuendilorovexRBOdpowiednik=1;",
        "QuendilorovexRBDetekcja=1;", "QuendilorovexCBSzybkosc=wolne;"})
    EXPECT_NE(record.find(setting), std::string::npos) << setting << "\n" << record;
  std::filesystem::remove_all(dir);
}

// Another program (a backup, say) holds the database locked for longer than the hosts wait for
// each other: the run's training is not lost but waits beside the database, says so, and the
// next run stores it before its own.
TEST(HostStore, ATrainingTheDatabaseCannotTakeWaitsAndTheNextRunStoresIt) {
  const std::string dir = FreshFolder("host-locked");
  const std::string db = dir + "/results.sqlite3";
  {
    // A database in use: the old results file was dealt with long ago.
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_TRUE(store->SetNote("results-jsonl-imported", "2026-12-01 10:00:00", error)) << error;
  }
  std::ofstream(dir + "/one.txt") << "wait 120000\nkey Esc\nkey Esc\n";
  auto run = [&](const std::string& training) {
    return RunProgram(HostProgram(),
                      {"--headless", "--script", dir + "/one.txt", "--db", db, "--start-time",
                       "2026-12-18 10:00:00", "--train", training},
                      DataHome(dir));
  };
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const ProgramRun locked = run("5,1");
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(locked.exitCode, 1) << locked.output;
  EXPECT_NE(
      locked.output.find("the training 5,1 could not be stored in " + db +
                         " now (cannot store the training: database is locked); it waits in " + db +
                         "-waiting.jsonl"),
      std::string::npos)
      << locked.output;

  const ProgramRun next = run("5,2");
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_NE(next.output.find("stored 1 trainings that waited in"), std::string::npos)
      << next.output;
  const std::vector<StoredTraining> rows = History(db, 5);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].visit, 1);
  EXPECT_EQ(rows[1].visit, 2);
  EXPECT_EQ(ReadFile(db + "-waiting.jsonl"), "");
  std::filesystem::remove_all(dir);
}

// A patient erased while some of their trainings still wait in the spool: the run stores what
// waits first, so those go with the rest and are named with them (counted in the database, the
// visits and dates from its summary), and the other patients' waiting trainings stay stored.
TEST(HostStore, ErasingAPatientTakesTheirWaitingTrainingsToo) {
  const std::string dir = FreshFolder("host-erase-spool");
  const std::string db = dir + "/results.sqlite3";
  std::string error;
  {
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    ASSERT_TRUE(store->SetNote("results-jsonl-imported", "2026-12-01 10:00:00", error)) << error;
    for (const auto& [patient, visit] : {std::pair{5, 1}, std::pair{5, 2}, std::pair{6, 1}}) {
      StoredTraining t = Sample(patient, visit);
      t.visit = visit;
      ASSERT_TRUE(store->Store(t, error)) << error;
    }
  }
  for (const auto& [patient, visit] : {std::pair{5, 3}, std::pair{6, 2}}) {
    StoredTraining t = Sample(patient, visit);
    t.visit = visit;
    t.trainingKey = "waiting-" + std::to_string(patient);
    ASSERT_TRUE(SpoolTraining(SpoolPath(db), t, error)) << error;
  }
  const ProgramRun erasure =
      RunProgram(HostProgram(), {"--db", db, "--erase-patient", "5"}, DataHome(dir));
  ASSERT_EQ(erasure.exitCode, 0) << erasure.output;
  EXPECT_NE(erasure.output.find("patient 5 erased from " + db +
                                ": 3 trainings; they were 3 trainings (visits 1-3)"),
            std::string::npos)
      << erasure.output;
  EXPECT_EQ(SpooledCount(SpoolPath(db)), 0);
  EXPECT_TRUE(History(db, 5).empty());
  EXPECT_EQ(History(db, 6).size(), 2u);
  std::filesystem::remove_all(dir);
}

TEST(HostStore, ExportAndReportExitZeroOnlyWithTheirFile) {
  const std::string dir = FreshFolder("host-export");
  const std::string db = dir + "/results.sqlite3";
  {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    for (int visit = 1; visit <= 3; ++visit) {
      StoredTraining t;
      t.patient = 8;
      t.visit = visit;
      t.startStamp = 46374.0 + visit;
      t.score = 30.0f * static_cast<float>(visit);
      t.propsText = "QuendilorovexEPoziom=2; ";
      ASSERT_TRUE(store->Store(t, error)) << error;
    }
  }
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string file;  // written when the exit code is 0, absent otherwise
  };
  const Case cases[] = {
      {{"--db", db, "--export-csv", dir + "/all.csv"}, 0, dir + "/all.csv"},
      {{"--db", db, "--export-csv", dir + "/p8.csv", "--patient", "8"}, 0, dir + "/p8.csv"},
      {{"--db", db, "--report", dir + "/p8.pdf", "--patient", "8"}, 0, dir + "/p8.pdf"},
      {{"--db", db, "--report", dir + "/p9.pdf", "--patient", "9"}, 1, dir + "/p9.pdf"},
      {{"--db", db, "--export-csv", dir + "/none/x.csv"}, 1, dir + "/none/x.csv"},
      // Trainings without answers: a file with the header alone.
      {{"--db", db, "--export-answers", dir + "/answers.csv"}, 0, dir + "/answers.csv"},
      {{"--db", db, "--export-answers", dir + "/none/a.csv", "--patient", "8"},
       1,
       dir + "/none/a.csv"},
      {{"--headless", "--db", db, "--export-answers", dir + "/h.csv"}, 2, dir + "/h.csv"},
      {{"--db", db, "--report", dir + "/r.pdf"}, 2, dir + "/r.pdf"},
      {{"--db", dir + "/not-a-folder/x/y/../../../", "--export-csv", dir + "/z.csv"},
       1,
       dir + "/z.csv"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(HostProgram(), c.args, DataHome(dir));
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args[3] << "\n" << run.output;
    EXPECT_EQ(std::filesystem::exists(c.file), c.exitCode == 0) << c.file;
  }
  const std::string all = ReadFile(dir + "/all.csv");
  EXPECT_EQ(all.rfind("\xEF\xBB\xBF"
                      "Data i godzina;Pacjent;",
                      0),
            0u);
  EXPECT_NE(all.find("2026-12-20 00:00:00;8;2;"), std::string::npos) << all;
  const std::string answers = ReadFile(dir + "/answers.csv");
  EXPECT_EQ(answers.rfind("\xEF\xBB\xBF"
                          "Data i godzina treningu;Pacjent;Wizyta;",
                          0),
            0u);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), '\n'), 1) << answers;
  std::filesystem::remove_all(dir);
}

// A patient's data on request, on the workstation's own file: the export holds every training
// of the patient, the erasure takes all of them and overwrites them in the file, and the other
// patients' rows are as they were.
TEST(HostStore, PatientExportedAndErasedOnRequestOthersUntouched) {
  const std::string dir = FreshFolder("host-patient-data");
  const std::string db = dir + "/results.sqlite3";
  constexpr const char* kMark = "ERASE-ME-7f3a";
  AnswersByTraining answers;
  {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    ASSERT_NE(store, nullptr) << error;
    for (int i = 0; i < 3; ++i) {
      StoredTraining t = AnsweredSample(5, i);
      t.propsText = std::string("QuendilorovexEPoziom=4; Uwagi=") + kMark + "; ";
      // The answers' texts go with the erasure too.
      t.answers[1].attempts[0].placed[0].text = kMark;
      ASSERT_TRUE(store->Store(t, error)) << error;
      answers[t.trainingKey] = t.answers;
      StoredTraining other = Sample(6, i);
      ASSERT_TRUE(store->Store(other, error)) << error;
    }
    // The results file the window appends every training to holds the patient too (it was
    // imported into this file already).
    ASSERT_TRUE(store->SetNote("results-jsonl-imported", "2026-12-18 10:00:00", error)) << error;
  }
  const std::string results = dir + "/analogie-host/results.jsonl";
  std::filesystem::create_directories(dir + "/analogie-host");
  std::ofstream(results) << "{\"hostParam1\":5,\"hostParam2\":1,\"propsText\":\"" << kMark
                         << "\"}\n{\"hostParam1\":6,\"hostParam2\":1}\n";
  auto rows = [&](int32_t patient) {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    std::vector<StoredTraining> history;
    std::vector<std::string> text;
    if (store == nullptr || !store->History(patient, history, error)) {
      ADD_FAILURE() << error;
      return text;
    }
    for (const StoredTraining& t : history)
      text.push_back(std::to_string(t.id) + " " + t.trainingKey + " " + TrainingsCsv({t}));
    return text;
  };
  ExpectPatientExportedAndErased(db, dir, 5, 6, rows, answers);
  EXPECT_EQ(ReadFile(results), "{\"hostParam1\":6,\"hostParam2\":1}\n");
  // Nothing of the erased patient is left in the file's pages or its log.
  for (const std::string& file : {db, db + "-wal"}) {
    if (!std::filesystem::exists(file)) continue;
    EXPECT_EQ(ReadFile(file).find(kMark), std::string::npos) << file;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
