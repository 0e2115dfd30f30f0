// The exports read the store a chunk at a time and write as they read: each store's streamed
// read against its whole read, the outbox's merging of what still waits here against its whole
// read, the CSV file against the whole text, the patient's document against the whole document,
// and the report's text against the text of the report drawn from all its rows at once.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "export/CsvExport.h"
#include "export/PatientExport.h"
#include "export/PdfReport.h"
#include "home/HomePractice.h"
#include "store/Outbox.h"
#include "store/SqliteResultsStore.h"

namespace {

std::unique_ptr<SqliteResultsStore> OpenStore(const std::string& path) {
  std::string error;
  auto store = SqliteResultsStore::Open(path, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

// What a streamed read hands over, copied.
std::vector<StoredTraining> Streamed(ResultsStore& store, std::optional<int32_t> patient,
                                     WithAnswers answers) {
  std::vector<StoredTraining> rows;
  std::string error;
  EXPECT_TRUE(store.ForEachTraining(
      patient, answers,
      [&rows](const StoredTraining& t) {
        rows.push_back(t);
        return true;
      },
      error))
      << error;
  return rows;
}

std::vector<std::string> Keys(const std::vector<StoredTraining>& rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const StoredTraining& t : rows) keys.push_back(t.trainingKey);
  return keys;
}

// The files in `dir`, so that a test sees that no temporary file was left beside an export.
std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(StreamedRead, TheFileHandsOverWhatHistoryAndAllReadInTheirOrderWithTheirAnswers) {
  const std::string dir = FreshFolder("streamed-read");
  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  std::vector<StoredTraining> rows = TwoPatientsAnsweredInTurn(700);
  std::string error;
  ASSERT_TRUE(store->StoreBatch(rows, error)) << error;
  ExpectStreamedAsWhole(*store, 5);
  std::filesystem::remove_all(dir);
}

// A server in memory: its rows in the order they were stored, as the clinic's server reads them,
// and a read that can be made to break after a number of rows.
class MemoryServer : public ServerResultsStore {
 public:
  bool Store(StoredTraining& t, std::string&) override {
    rows.push_back(t);
    return true;
  }
  bool History(int32_t patient, std::vector<StoredTraining>& out, std::string& error) override {
    out.clear();
    return ForEachTraining(
        patient, WithAnswers::No,
        [&out](const StoredTraining& t) {
          out.push_back(t);
          return true;
        },
        error);
  }
  bool All(std::vector<StoredTraining>& out, std::string& error) override {
    out.clear();
    return ForEachTraining(
        std::nullopt, WithAnswers::No,
        [&out](const StoredTraining& t) {
          out.push_back(t);
          return true;
        },
        error);
  }
  bool ForEachTraining(std::optional<int32_t> patient, WithAnswers, const TrainingSink& sink,
                       std::string& error) override {
    int handed = 0;
    for (const StoredTraining& t : rows) {
      if (patient && t.patient != *patient) continue;
      if (handed++ == breakAfter) {
        error = "the server went away";
        return false;
      }
      if (!sink(t)) return false;
    }
    return true;
  }
  bool Patients(std::vector<int32_t>&, std::string&) override { return true; }
  bool Connect(std::string&) override { return true; }
  bool Connected() const override { return true; }
  void Disconnect() override {}
  const std::string& Address() const override { return address; }
  bool CountStoredAfter(int32_t, double, int64_t& count, std::string&) override {
    count = 0;
    return true;
  }
  bool KnownKeys(const std::vector<std::string>& keys, std::set<std::string>& known,
                 std::string&) override {
    known.clear();
    for (const std::string& key : keys)
      for (const StoredTraining& t : rows)
        if (t.trainingKey == key) known.insert(key);
    return true;
  }

  std::vector<StoredTraining> rows;
  int breakAfter = -1;  // the read breaks before handing over this row (-1: never)
  std::string address = "memory";
};

StoredTraining StoredAt(int32_t patient, int n, double storedAt, const std::string& key) {
  StoredTraining t = n % 2 == 0 ? AnsweredSample(patient, n) : Sample(patient, n);
  t.storedAt = storedAt;
  t.trainingKey = key;
  return t;
}

// The trainings that still wait here go among the server's by when they were stored, after the
// server's of the same moment, and one the server has already is handed over once: as the
// outbox's whole read puts them. A server that breaks before its first row leaves the read to
// this workstation's file, said to be possibly incomplete; one that breaks later fails it.
TEST(StreamedRead, TheOutboxPutsWhatStillWaitsWhereItsWholeReadPutsIt) {
  const std::string dir = FreshFolder("streamed-outbox");
  auto local = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(local, nullptr);
  auto server = std::make_unique<MemoryServer>();
  MemoryServer& memory = *server;
  for (int i = 0; i < 6; ++i)
    memory.rows.push_back(
        StoredAt(i % 3 == 2 ? 6 : 5, i, 10.0 + 2 * i, "server-" + std::to_string(i)));
  std::string error;
  // Before every row, at the same moment as one, between two, after every row, one the server
  // stored already (its reply was lost), and another patient's.
  std::vector<StoredTraining> waiting = {StoredAt(5, 10, 1.0, "wait-first"),
                                         StoredAt(5, 11, 12.0, "wait-tie"),
                                         StoredAt(5, 12, 15.0, "wait-between"),
                                         StoredAt(5, 13, 99.0, "wait-last"),
                                         memory.rows[1],
                                         StoredAt(6, 14, 13.0, "wait-other")};
  for (StoredTraining& t : waiting) ASSERT_TRUE(local->StoreUnsent(t, error)) << error;
  Outbox outbox(std::move(local), std::move(server));

  std::vector<StoredTraining> whole;
  ASSERT_TRUE(outbox.History(5, whole, error)) << error;
  EXPECT_EQ(Keys(whole),
            (std::vector<std::string>{"wait-first", "server-0", "server-1", "wait-tie",
                                      "wait-between", "server-3", "server-4", "wait-last"}));
  std::vector<StoredTraining> streamed = Streamed(outbox, 5, WithAnswers::No);
  EXPECT_EQ(Keys(streamed), Keys(whole));
  EXPECT_FALSE(outbox.LastReadPossiblyIncomplete());
  ASSERT_TRUE(outbox.All(whole, error)) << error;
  EXPECT_EQ(Keys(Streamed(outbox, std::nullopt, WithAnswers::No)), Keys(whole));
  // The waiting trainings' answers come from this workstation's file.
  streamed = Streamed(outbox, 5, WithAnswers::Yes);
  ASSERT_EQ(streamed.size(), 8u);
  EXPECT_EQ(streamed[0].trainingKey, "wait-first");
  ExpectSameAnswers(streamed[0].answers, waiting[0].answers);
  EXPECT_EQ(streamed[4].trainingKey, "wait-between");
  ExpectSameAnswers(streamed[4].answers, waiting[2].answers);

  memory.breakAfter = 0;
  streamed = Streamed(outbox, 5, WithAnswers::No);
  EXPECT_TRUE(outbox.LastReadPossiblyIncomplete());
  ASSERT_TRUE(outbox.Local().History(5, whole, error)) << error;
  EXPECT_EQ(Keys(streamed), Keys(whole));

  memory.breakAfter = 2;
  int handed = 0;
  error.clear();
  EXPECT_FALSE(outbox.ForEachTraining(
      5, WithAnswers::No, [&handed](const StoredTraining&) { return ++handed > 0; }, error));
  EXPECT_EQ(error, "the server went away");
  EXPECT_EQ(handed, 3);  // the first waiting one and two of the server's
  std::filesystem::remove_all(dir);
}

// The host's --export-csv writes the file as it reads the store: the same bytes as the whole
// text of the same trainings (the byte order mark, the header, ";", the decimal comma, quoted and
// neutralised cells), for more rows than one buffer holds, a patient without trainings and every
// patient; the file is the user's alone and nothing else is left beside it.
TEST(StreamedExport, TheCsvFileHoldsTheWholeTextByteForByte) {
  const std::string dir = FreshFolder("streamed-csv");
  const std::string db = dir + "/results.sqlite3";
  {
    auto store = OpenStore(db);
    ASSERT_NE(store, nullptr);
    std::vector<StoredTraining> two = TwoPatientsAnsweredInTurn(40);
    std::string error;
    ASSERT_TRUE(store->StoreBatch(two, error)) << error;
    // A settings text of a real training's length, so that the rows pass a megabyte.
    std::vector<StoredTraining> rows;
    for (int i = 0; i < 1200; ++i) {
      StoredTraining t = Sample(5, 100 + i);
      t.propsText = std::string(1000, 'x') + ";\"" + std::to_string(i) + "\"";
      if (i % 7 == 0) t.moduleName = "=HYPERLINK(\"http://x.example\";\"x\")";
      if (i % 11 == 0) t.score = -0.01f;
      rows.push_back(t);
    }
    ASSERT_TRUE(store->StoreBatch(rows, error)) << error;
  }
  auto store = OpenStore(db);
  ASSERT_NE(store, nullptr);
  struct Case {
    std::vector<std::string> patientArgs;
    std::optional<int32_t> patient;
    const char* file;
  };
  const Case cases[] = {
      {{"--patient", "5"}, 5, "p5.csv"},
      {{"--patient", "99"}, 99, "p99.csv"},
      {{}, std::nullopt, "all.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"--db", db, "--export-csv", dir + "/" + c.file};
    args.insert(args.end(), c.patientArgs.begin(), c.patientArgs.end());
    const ProgramRun run =
        RunProgram(HostProgram(), args, {"XDG_DATA_HOME=" + dir + "/data"}, 60000);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<StoredTraining> rows;
    std::string error;
    ASSERT_TRUE(c.patient ? store->History(*c.patient, rows, error) : store->All(rows, error));
    const std::string written = ReadFile(dir + "/" + c.file);
    EXPECT_GT(written.size(), c.patient == 99 ? 0u : size_t{1} << 20);
    EXPECT_TRUE(written == TrainingsCsv(rows)) << "the streamed file differs from the whole text";
    struct stat info {};
    ASSERT_EQ(stat((dir + "/" + c.file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  std::set<std::string> expected = {"results.sqlite3", "data", "p5.csv", "p99.csv", "all.csv"};
  for (const std::string& name : FilesIn(dir))
    EXPECT_TRUE(expected.count(name) > 0 || name.rfind("results.sqlite3", 0) == 0) << name;
  std::filesystem::remove_all(dir);
}

// The patient's document written a training at a time is the whole document: with no
// trainings, one, and several with answers, quotes, line breaks and text that is not UTF-8.
TEST(StreamedExport, ThePatientsDocumentIsTheWholeDocument) {
  StoredTraining broken = AnsweredSample(8, 3);
  broken.propsText += "\xC5 not UTF-8 \xFF";
  const std::vector<std::vector<StoredTraining>> cases = {
      {},
      {Sample(8, 0)},
      {AnsweredSample(8, 0), Sample(8, 1), broken, AnsweredSample(8, 4)},
  };
  for (const std::vector<StoredTraining>& trainings : cases) {
    SCOPED_TRACE(std::to_string(trainings.size()) + " trainings");
    PatientJsonStream stream(8, 46000.5, "results.sqlite3 \"local\"");
    std::string text = stream.Begin();
    for (const StoredTraining& t : trainings) text += stream.Training(t);
    text += stream.End();
    EXPECT_EQ(text, PatientJson(8, trainings, 46000.5, "results.sqlite3 \"local\""));
  }
}

bool HaveTool(const std::string& tool) {
  return std::system((tool + " -v >/dev/null 2>&1").c_str()) == 0;
}

// pdftotext's layout of the report, or empty when the report is not in the fonts the reference
// text was taken with (another machine's fontconfig may find another font with Polish letters).
std::string ReportText(const std::string& pdf) {
  if (std::system(("pdffonts " + pdf + " > " + pdf + ".fonts").c_str()) != 0) return "";
  if (ReadFile(pdf + ".fonts").find("LiberationSans") == std::string::npos) return "";
  if (std::system(("pdftotext -layout " + pdf + " " + pdf + ".txt").c_str()) != 0) return "";
  return ReadFile(pdf + ".txt");
}

// 130 trainings of one patient, three pages of the table, with what its cells show varied: the
// category and the set (and neither), no tasks, a first attempt right or wrong, scores negative
// and in quarters, reaction and work times, the minimum reached or not; and trainings done at
// home under two plans, each plan's last day among them (so that what the header counts does
// not depend on today), one of them after its plan's dates (marked in the table, not counted).
std::vector<StoredTraining> ReportFixture() {
  const HomeMark december{"plan-grudzien", "2026-12-18", "2026-12-31", 5, 20};
  const HomeMark january{"plan-styczen", "2027-01-04", "2027-01-17", 3, 15};
  std::vector<StoredTraining> rows;
  const char* categories[] = {"options", "pairs", "both", ""};
  const char* kinds[] = {"main", "parallel", "other", ""};
  for (int i = 0; i < 130; ++i) {
    StoredTraining t = Sample(31, i);
    t.category = categories[i % 4];
    t.setKind = kinds[(i / 3) % 4];
    t.setFile = t.setKind.empty() ? "" : i % 2 ? "yvk_Quendilorovex.dat" : "moje;\"zadania\".dat";
    t.setDigest = t.setKind.empty() ? "" : std::string(64, "0123456789abcdef"[i % 5]);
    t.total = i % 17 == 0 ? 0 : 10 + i % 7;
    t.correct = t.total == 0 ? 0 : i % (t.total + 1);
    t.incorrect = t.total - t.correct;
    t.timeExceeded = i % 3;
    t.levelStart = 1 + i % 9;
    t.levelStop = 1 + (i * 7) % 12;
    t.score = static_cast<float>((i * 37) % 201 - 100) + 0.25f * static_cast<float>(i % 4);
    t.reactionAvg = 0.37f * static_cast<float>(i % 23);
    t.percent = i % 5 == 0 ? 0.0 : 99.0;
    t.workTime = 0.0005 * (i % 40);
    // The first training is on 2026-12-18, each next one a day later.
    if (i == 1 || i == 2 || i == 4 || i == 9 || i == 13)
      t.hostChoices = WithHomeMark("{}", december);
    if (i == 17 || i == 20 || i == 21 || i == 30 || i == 40)
      t.hostChoices = WithHomeMark(R"({"readAloud":true})", january);
    rows.push_back(t);
  }
  return rows;
}

// The report of ReportFixture's trainings, its table drawn a row at a time from rows read by
// pages, reads back as the report drawn before from all of its rows at once, cell by cell and with
// the home practice in its header (ReportOf130Trainings.txt): from the trainings in memory and
// from the results file.
TEST(StreamedExport, TheReportReadsBackAsTheReportDrawnFromAllItsRowsAtOnce) {
  if (!HaveTool("pdftotext") || !HaveTool("pdffonts"))
    GTEST_SKIP() << "pdftotext and pdffonts (poppler-utils) are not installed";
  const std::string dir = FreshFolder("streamed-report");
  const std::vector<StoredTraining> rows = ReportFixture();
  const std::vector<std::string> settings = {"Poziom trudności: 4", "Czas treningu: 30 min"};
  std::string error;
  ASSERT_TRUE(WritePdfReport(dir + "/memory.pdf", 31, rows, settings, {}, error)) << error;
  const std::string text = ReportText(dir + "/memory.pdf");
  if (text.empty()) GTEST_SKIP() << "the report is not in Liberation Sans here";
  const std::string reference = ReadFile(TEST_SOURCE_DIR "/tests/host/ReportOf130Trainings.txt");
  ASSERT_FALSE(reference.empty());
  EXPECT_TRUE(text == reference) << text;

  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  std::vector<StoredTraining> stored = rows;
  ASSERT_TRUE(store->StoreBatch(stored, error)) << error;
  const ReportTrainings fromFile = [&store](const TrainingSink& sink, std::string& why) {
    return store->ForEachTraining(31, WithAnswers::No, sink, why);
  };
  ASSERT_TRUE(WritePdfReport(dir + "/file.pdf", 31, fromFile, settings, {}, error)) << error;
  EXPECT_TRUE(ReportText(dir + "/file.pdf") == reference);
  std::filesystem::remove_all(dir);
}

// The pages are counted in a first read of the trainings and drawn in a second: trainings stored
// or erased in between would number the pages wrongly, so the report is not written then.
TEST(StreamedExport, AReportWhoseTrainingsChangedBetweenItsTwoReadsIsNotWritten) {
  const std::string dir = FreshFolder("streamed-report-changed");
  const std::vector<StoredTraining> rows = ReportFixture();
  for (const int change : {+1, -1}) {
    SCOPED_TRACE(change);
    int reads = 0;
    const ReportTrainings changing = [&](const TrainingSink& sink, std::string&) {
      const size_t count = rows.size() - 1 + (reads++ == 0 ? 0 : change);
      for (size_t i = 0; i < count; ++i)
        if (!sink(rows[i])) return false;
      return true;
    };
    std::string error;
    EXPECT_FALSE(WritePdfReport(dir + "/r.pdf", 31, changing, {}, {}, error));
    EXPECT_EQ(reads, 2);
    EXPECT_NE(error.find("changed"), std::string::npos) << error;
    EXPECT_TRUE(FilesIn(dir).empty());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
