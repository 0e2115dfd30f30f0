// Practice at home between visits, with the built program as real processes: a therapist's
// database makes a plan, a second database on a virtual clock installs it and trains in patient
// mode on known days, and the results come back into the therapist's database as often as they
// are brought, each training once. Damaged files, a file of another patient and a plan past
// its dates change nothing.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostForm.h"
#include "HostFormPlaces.h"
#include "HostTestSupport.h"
#include "PropsText.h"
#include "answers/HostChoices.h"
#include "choices/ReadingAids.h"
#include "choices/ReadingAidsPanel.h"
#include "home/HomePlan.h"
#include "home/HomePractice.h"
#include "home/HomeResults.h"
#include "home/PlanNotes.h"
#include "platform/Speech.h"
#include "store/SqliteResultsStore.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"

namespace {

// The patient form's "Ćwicz" on a 1024 x 768 screen, and one short training from it (the
// answer time of a minute ends no task in it), or one of forty minutes in which every task's
// time runs out, so that the level goes down a step.
constexpr const char* kShort =
    "wait 500\nclick 512 432\nwait 120000\nkey Esc\nkey Esc\nwait 1000\n";
constexpr const char* kLong =
    "wait 500\nclick 512 432\nwait 2400000\nkey Esc\nkey Esc\nwait 1000\n";

class HomePracticeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshFolder("home-practice");
    therapist_ = dir_ + "/therapist.sqlite3";
    patient_ = dir_ + "/patient.sqlite3";
    std::ofstream(dir_ + "/short.txt") << kShort;
    std::ofstream(dir_ + "/long.txt") << kLong;
    std::ofstream(dir_ + "/short-twice.txt") << kShort << kShort;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  ProgramRun Host(const std::vector<std::string>& args) {
    return RunProgram(HostProgram(), args, {"XDG_DATA_HOME=" + dir_, "HOME=" + dir_});
  }
  // Patient mode on the patient's database, the screen worked by `script` from `start`.
  ProgramRun Patient(const std::string& script, const std::string& start,
                     std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--headless", "--script",     dir_ + "/" + script,
                                     "--db",       patient_,       "--screen",
                                     "1024x768",   "--start-time", start};
    args.insert(args.end(), more.begin(), more.end());
    return Host(args);
  }
  // The plan of patient 7 for two weeks from Monday 2026-03-02, at level 5 with a minute to
  // answer and trainings of up to 45 minutes.
  ProgramRun ExportPlan(const std::string& file, int32_t patient = 7) {
    return Host({"--db",
                 therapist_,
                 "--plan-export",
                 file,
                 "--patient",
                 std::to_string(patient),
                 "--from",
                 "2026-03-02",
                 "--to",
                 "2026-03-15",
                 "--days-per-week",
                 "5",
                 "--minutes",
                 "20",
                 "--set",
                 "EPoziom=5",
                 "--set",
                 "CkCzasReakcji=1",
                 "--set",
                 "ECzasReakcji=1",
                 "--set",
                 "ECzasTreningu=45"});
  }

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
  bool HasPlan(const std::string& db) {
    std::string error;
    auto store = SqliteResultsStore::Open(db, error);
    HomePlan plan;
    bool found = false;
    return store != nullptr && ReadInstalledPlan(*store, plan, found, error) && found;
  }
  static HomePlan ReadPlan(const std::string& file) {
    HomePlan plan;
    std::string error;
    EXPECT_TRUE(ParseHomePlan(ReadFile(file), plan, error)) << error;
    return plan;
  }
  static unsigned Mode(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }

  std::string dir_, therapist_, patient_;
};

std::map<std::string, std::string> Settings(const std::string& props) {
  std::map<std::string, std::string> values;
  for (const auto& [name, value] : ParsePropsText(props)) values[name] = value;
  return values;
}

TEST_F(HomePracticeRun, APlanGoesHomeAndItsTrainingsComeBackOnceEachWithHowMuchWasPractised) {
  const std::string planFile = dir_ + "/plan-7.analogie-plan";
  ProgramRun exported = ExportPlan(planFile);
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  ASSERT_TRUE(std::filesystem::exists(dir_ + "/plan-7.pdf")) << exported.output;
  EXPECT_EQ(Mode(planFile), 0600u);
  EXPECT_EQ(Mode(dir_ + "/plan-7.pdf"), 0600u);
  // The patient's number and nothing else about the person.
  const nlohmann::json document = nlohmann::json::parse(ReadFile(planFile));
  std::set<std::string> fields;
  for (const auto& [name, value] : document.items()) fields.insert(name);
  EXPECT_EQ(fields,
            (std::set<std::string>{"format", "formatVersion", "planId", "patient", "createdAt",
                                   "from", "to", "daysPerWeek", "minutesPerDay", "taskSet",
                                   "settings", "hostChoices", "clinicServer", "digest"}));
  const HomePlan plan = ReadPlan(planFile);
  EXPECT_EQ(plan.patient, 7);
  EXPECT_EQ(plan.taskSet.kind, "main");

  // The patient's computer: installed on the first day, then trained on days 1, 2 (twice), 4
  // and 8 of the plan.
  ProgramRun first = Patient("long.txt", "2026-03-02 09:00:00", {"--plan", planFile});
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("is installed in " + patient_), std::string::npos) << first.output;
  ProgramRun second = Patient("short-twice.txt", "2026-03-03 18:00:00");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ProgramRun early = Host({"--db", patient_, "--results-export", dir_ + "/early.analogie-results"});
  ASSERT_EQ(early.exitCode, 0) << early.output;
  EXPECT_EQ(Mode(dir_ + "/early.analogie-results"), 0600u);
  for (const char* day : {"2026-03-05 10:00:00", "2026-03-09 10:00:00"}) {
    ProgramRun run = Patient("short.txt", day);
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  ProgramRun later = Host({"--db", patient_, "--results-export", dir_ + "/later.analogie-results"});
  ASSERT_EQ(later.exitCode, 0) << later.output;
  EXPECT_NE(later.output.find("5 home trainings written"), std::string::npos) << later.output;

  const std::vector<StoredTraining> home = History(patient_, 7);
  ASSERT_EQ(home.size(), 5u);
  // The plan's settings were the ones used, and the level went on from the last home training:
  // down a step in the forty minutes of the first, and from there after.
  EXPECT_EQ(home[0].levelStart, 5);
  EXPECT_EQ(home[0].levelStop, 4);
  for (size_t i = 1; i < home.size(); ++i) {
    EXPECT_EQ(home[i].levelStart, home[i - 1].levelStop) << "training " << i;
  }
  for (const StoredTraining& t : home) {
    const auto used = Settings(t.propsText);
    EXPECT_EQ(used.at("QuendilorovexECzasTreningu"), "45");
    EXPECT_EQ(used.at("QuendilorovexECzasReakcji"), "1");
    EXPECT_EQ(used.at("QuendilorovexCkCzasReakcji"), "1");
    EXPECT_EQ(t.setDigest, plan.taskSet.digest);
    HomeMark mark;
    EXPECT_TRUE(HomeMarkOf(t.hostChoices, mark));
    EXPECT_EQ(mark.planId, plan.planId);
  }

  // Back at the therapist's: the early file, the later one that repeats it, and the later one
  // again.
  for (const char* file : {"early", "later", "later"}) {
    ProgramRun imported =
        Host({"--db", therapist_, "--results-import", dir_ + "/" + file + ".analogie-results"});
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
  }
  const std::vector<StoredTraining> back = History(therapist_, 7);
  std::set<std::string> keys;
  std::vector<StoredTraining> backHome;
  for (const StoredTraining& t : back) {
    HomeMark mark;
    if (HomeMarkOf(t.hostChoices, mark)) backHome.push_back(t);
    keys.insert(t.trainingKey);
  }
  ASSERT_EQ(backHome.size(), 5u);
  EXPECT_EQ(keys.size(), back.size());
  for (size_t i = 0; i < home.size(); ++i) EXPECT_EQ(backHome[i].trainingKey, home[i].trainingKey);
  // Their answers came with them, once.
  {
    std::string error;
    auto patientStore = SqliteResultsStore::Open(patient_, error);
    auto therapistStore = SqliteResultsStore::Open(therapist_, error);
    ASSERT_NE(patientStore, nullptr);
    ASSERT_NE(therapistStore, nullptr);
    std::vector<std::string> homeKeys;
    homeKeys.reserve(home.size());
    for (const StoredTraining& t : home) homeKeys.push_back(t.trainingKey);
    AnswersByTraining there, here;
    ASSERT_TRUE(patientStore->ReadAnswers(homeKeys, there, error)) << error;
    ASSERT_TRUE(therapistStore->ReadAnswers(homeKeys, here, error)) << error;
    ASSERT_FALSE(there.empty());
    for (const auto& [key, entries] : there) EXPECT_EQ(here[key].size(), entries.size()) << key;
  }

  // Days 1, 2 and 4 in the first week, day 8 in the second: 4 days in the plan's 14, 2 a week;
  // 40 minutes, 2 + 2, 2 and 2: 12 a day.
  const std::vector<HomePractice> practised = SummariseHomePractice(back, EncodeDate(2026, 3, 20));
  ASSERT_EQ(practised.size(), 1u);
  EXPECT_EQ(practised[0].trainings, 5);
  EXPECT_EQ(practised[0].daysPractised, 4);
  ASSERT_EQ(practised[0].weeks.size(), 2u);
  EXPECT_EQ(practised[0].weeks[0].days, 3);
  EXPECT_EQ(practised[0].weeks[1].days, 1);
  EXPECT_EQ(HomePracticeLine(practised[0]),
            "Ćwiczenia w domu: 2 z 5 dni w tygodniu, średnio 12 minut");
  ProgramRun report =
      Host({"--db", therapist_, "--report", dir_ + "/report.pdf", "--patient", "7"});
  EXPECT_EQ(report.exitCode, 0) << report.output;
}

TEST_F(HomePracticeRun, DamagedFilesAFileOfAnotherPatientAndAPlanPastItsDatesChangeNothing) {
  const std::string planFile = dir_ + "/plan.analogie-plan";
  ASSERT_EQ(ExportPlan(planFile).exitCode, 0);
  const HomePlan plan = ReadPlan(planFile);
  std::string text = ReadFile(planFile);

  // Plans the patient's computer refuses: nothing is installed, and the message says why.
  HomePlan otherSet = plan;
  otherSet.taskSet.digest = std::string(64, 'a');
  std::string cut = text.substr(0, text.size() / 2);
  std::string changed = text;
  changed.replace(changed.find("\"minutesPerDay\": 20"), 19, "\"minutesPerDay\": 60");
  const struct {
    const char* name;
    std::string content;
    std::string start;
    const char* says;
  } refused[] = {
      {"cut", cut, "2026-03-02 09:00:00", "not a JSON object"},
      {"changed", changed, "2026-03-02 09:00:00", "does not match its digest"},
      {"other-set", HomePlanText(otherSet), "2026-03-02 09:00:00",
       "does not have the plan's task set"},
      {"past", text, "2026-03-16 09:00:00", "ended on 2026-03-15"},
  };
  for (const auto& c : refused) {
    const std::string file = dir_ + "/" + c.name + ".analogie-plan";
    std::ofstream(file, std::ios::binary) << c.content;
    ProgramRun run = Patient("short.txt", c.start, {"--plan", file});
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find("nothing was installed"), std::string::npos) << run.output;
    EXPECT_FALSE(HasPlan(patient_)) << c.name;
    EXPECT_TRUE(History(patient_, 7).empty()) << c.name;
  }

  // Installed and trained once; after its last day the screen says so, and "Ćwicz" is gone.
  ASSERT_EQ(Patient("short.txt", "2026-03-14 09:00:00", {"--plan", planFile}).exitCode, 0);
  ProgramRun ended = Patient("short.txt", "2026-03-16 09:00:00");
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  EXPECT_NE(ended.output.find("Plan ćwiczeń się skończył. Proszę zapytać terapeutę o nowy plan."),
            std::string::npos)
      << ended.output;
  EXPECT_EQ(History(patient_, 7).size(), 1u);
  const std::string resultsFile = dir_ + "/results.analogie-results";
  ASSERT_EQ(Host({"--db", patient_, "--results-export", resultsFile}).exitCode, 0);
  const std::string results = ReadFile(resultsFile);

  // Results the therapist's database refuses, each changing nothing: a damaged file, a file
  // whose plan was made here for patient 7 that claims patient 8, and a file of patient 7 taken
  // in for patient 8.
  HomePlan claimed = plan;
  claimed.patient = 8;
  std::string damaged = results;
  damaged[damaged.find("\"correct\"") + 12] ^= 1;
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> more;
    const char* says;
  } refusedResults[] = {
      {"damaged", damaged, {}, "damaged"},
      {"cut", results.substr(0, results.size() - 40), {}, "damaged or cut short"},
      {"claims-8",
       HomeResultsText(claimed, {}, "2026-03-16 10:00:00"),
       {},
       "was made here for patient 7"},
      {"for-8", results, {"--patient", "8"}, "not of patient 8"},
  };
  const size_t before = History(therapist_, 7).size() + History(therapist_, 8).size();
  for (const auto& c : refusedResults) {
    const std::string file = dir_ + "/" + c.name + ".analogie-results";
    std::ofstream(file, std::ios::binary) << c.content;
    std::vector<std::string> args = {"--db", therapist_, "--results-import", file};
    args.insert(args.end(), c.more.begin(), c.more.end());
    ProgramRun run = Host(args);
    EXPECT_EQ(run.exitCode, 1) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ": " << run.output;
    EXPECT_NE(run.output.find("nothing was stored"), std::string::npos) << run.output;
    EXPECT_EQ(History(therapist_, 7).size() + History(therapist_, 8).size(), before) << c.name;
  }
}

// Read aloud and the clearer screen chosen for the patient go home with the plan, and the home
// trainings run with them and keep them.
TEST_F(HomePracticeRun, ThePatientsReadingAidsGoHomeWithThePlan) {
  {
    std::string error;
    auto store = SqliteResultsStore::Open(therapist_, error);
    ASSERT_NE(store, nullptr) << error;
    StoredTraining t;
    t.patient = 7;
    t.visit = 1;
    t.startStamp = EncodeDate(2026, 2, 20) + 0.4;
    t.total = 4;
    t.propsText = "QuendilorovexEPoziom=3; ";
    t.hostChoices = R"({"repeats":false,"readAloud":true,"speechRate":120,"largeText":true,)"
                    R"("highContrast":false})";
    ASSERT_TRUE(store->Store(t, error)) << error;
  }
  const std::string planFile = dir_ + "/plan-7.analogie-plan";
  ProgramRun exported = ExportPlan(planFile);
  ASSERT_EQ(exported.exitCode, 0) << exported.output;
  EXPECT_EQ(ReadingAids::FromChoices(HostChoices::Parse(ReadPlan(planFile).hostChoices)),
            (ReadingAids{true, 120, true, false}));
  ProgramRun trained = Patient("short.txt", "2026-03-02 09:00:00", {"--plan", planFile});
  ASSERT_EQ(trained.exitCode, 0) << trained.output;
  const std::vector<StoredTraining> home = History(patient_, 7);
  ASSERT_EQ(home.size(), 1u);
  EXPECT_EQ(ReadingAids::FromChoices(HostChoices::Parse(home[0].hostChoices)),
            (ReadingAids{true, 120, true, false}))
      << home[0].hostChoices;
}

// The therapist's window: "Plan ćwiczeń w domu" for the patient entered writes the plan from
// the panel as it stands, and takes a results file of that patient in, once.
TEST_F(HomePracticeRun, TheWindowsDialogWritesThePlanAndTakesTheResultsIn) {
  HomePlan plan;
  plan.planId = std::string(32, 'b');
  plan.patient = 7;
  plan.from = "2026-03-02";
  plan.to = "2026-03-15";
  plan.taskSet = {"main", "yvk_Quendilorovex.dat", std::string(64, 'c')};
  StoredTraining home;
  home.trainingKey = "home-training-1";
  home.patient = 7;
  home.visit = 1;
  home.startStamp = EncodeDate(2026, 3, 3) + 0.4;
  home.workTime = 20.0 / 1440;
  home.hostChoices = WithHomeMark("{}", {plan.planId, plan.from, plan.to, 5, 20});
  const std::string results = dir_ + "/from-home.analogie-results";
  std::ofstream(results) << HomeResultsText(plan, {home}, "2026-03-16 10:00:00");

  // At 1280 x 800: the patient's number, the dialog's button, "Zapisz plan ...", the results
  // file typed over the one proposed, "Przyjmij wyniki" twice, and the dialog closed.
  // The patient's number and the plan's button where the driven window has them; the dialog's
  // own places do not move with the window.
  const std::string patientAndPlan =
      HostFormScript(1280, 800, [](THostForm& form, const auto& click) {
        return click(form.PatientEdit()) + "type 7\nkey Tab\nwait 300\n" +
               click(form.HomePlanButton()) + "wait 300\n";
      });
  std::ofstream(dir_ + "/window.txt")
      << "wait 500\n"
      << patientAndPlan << "click 686 397\nwait 300\nclick 740 456\ntype " << results
      << "\nclick 686 495\nwait 300\nclick 686 495\nwait 300\nkey Esc\nwait 300\n";
  ProgramRun run = Host({"--headless", "--drive-window", "--script", dir_ + "/window.txt", "--db",
                         therapist_, "--start-time", "2026-03-01 10:00:00", "--set", "EPoziom=4"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const HomePlan made = ReadPlan(dir_ + "/plan-cwiczen-pacjent-7.analogie-plan");
  EXPECT_EQ(made.patient, 7);
  EXPECT_EQ(made.from, "2026-03-01");
  EXPECT_EQ(made.to, "2026-03-28");
  bool level = false;
  for (const auto& [name, value] : made.settings)
    if (name == "QuendilorovexEPoziom") level = value == "4";
  EXPECT_TRUE(level) << "the panel's level is the plan's";
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/plan-cwiczen-pacjent-7.pdf"));
  const std::vector<StoredTraining> stored = History(therapist_, 7);
  ASSERT_EQ(stored.size(), 1u) << run.output;
  EXPECT_EQ(stored[0].trainingKey, "home-training-1");
}

// A plan whose digest matches is still refused for a field the patient's computer cannot use,
// named in the message; the digest is made again for each, so only the field is wrong.
TEST(HomePlanFile, AFieldOutOfItsRangeIsRefusedByNameEvenWithAMatchingDigest) {
  HomePlan plan;
  plan.planId = std::string(32, 'a');
  plan.patient = 7;
  plan.from = "2026-03-02";
  plan.to = "2026-03-15";
  plan.settings = {{"QuendilorovexEPoziom", "3"}};
  plan.taskSet = {"main", "yvk_Quendilorovex.dat", std::string(64, 'c')};
  HomePlan read;
  std::string error;
  ASSERT_TRUE(ParseHomePlan(HomePlanText(plan), read, error)) << error;
  EXPECT_EQ(read.settings, plan.settings);
  EXPECT_EQ(read.to, "2026-03-15");

  const struct {
    const char* field;
    void (*change)(HomePlan&);
    const char* says;
  } cases[] = {
      {"days", [](HomePlan& p) { p.daysPerWeek = 8; }, "\"daysPerWeek\" must be"},
      {"minutes", [](HomePlan& p) { p.minutesPerDay = 0; }, "\"minutesPerDay\" must be"},
      {"order", [](HomePlan& p) { p.to = "2026-03-01"; }, "ends (2026-03-01) before it begins"},
      {"no day", [](HomePlan& p) { p.to = "2026-02-30"; }, "days YYYY-MM-DD"},
      {"identity", [](HomePlan& p) { p.planId = "PLAN"; }, "\"planId\" must be"},
      {"set", [](HomePlan& p) { p.taskSet.kind = "mine"; }, "\"kind\" must be"},
      {"password", [](HomePlan& p) { p.server = "postgresql://anna:secret@db/analogie"; },
       "clinic server"},
  };
  for (const auto& c : cases) {
    HomePlan changed = plan;
    c.change(changed);
    EXPECT_FALSE(ParseHomePlan(HomePlanText(changed), read, error)) << c.field;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.field << ": " << error;
  }
}

}  // namespace
