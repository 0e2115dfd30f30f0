// The results store and what reads it back: every field through SQLite and back, a file of
// the first schema brought up to date, the old results file imported past a damaged line,
// twenty processes storing at once, the CSV read by a reader of its own and the PDF report
// read by pdftotext.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "export/CsvExport.h"
#include "export/PdfReport.h"
#include "store/JsonlImport.h"
#include "store/SqliteResultsStore.h"
#include "ui/DateTime.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
// function that returns a pointer. The result may therefore be null, and callers assert on it
// before using it.
std::unique_ptr<SqliteResultsStore> OpenStore(const std::string& path) {
  std::string error;
  auto store = SqliteResultsStore::Open(path, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

TEST(SqliteResultsStore, KeepsEveryFieldPerPatientInAPrivateFile) {
  const std::string dir = FreshFolder("store-fields");
  // The two inner folders are not made by the test; opening the store has to create them.
  const std::string path = dir + "/new/folder/results.sqlite3";
  std::string error;
  {
    // The inner scope closes the store before the file is examined from outside.
    auto store = OpenStore(path);
    ASSERT_NE(store, nullptr);
    // Patient 7 is stored between two trainings of patient 12, so the history query has to filter
    // by patient and still keep the order of storing.
    std::vector<StoredTraining> stored = {Sample(12, 0), Sample(7, 1), Sample(12, 2)};
    // The loop takes references because Store writes the id and the training key back into the
    // record; the checks below compare against those filled-in values.
    for (StoredTraining& t : stored) ASSERT_TRUE(store->Store(t, error)) << error;
    EXPECT_EQ(stored[0].trainingKey.size(), 32u);
    EXPECT_NE(stored[0].trainingKey, stored[2].trainingKey);

    // A training handed over again under its key is not stored twice.
    StoredTraining again = stored[1];
    // With the id cleared, only the key can identify the training. Store must succeed and hand
    // back the id of the row already there, which is why the full list below still has three rows.
    again.id = 0;
    ASSERT_TRUE(store->Store(again, error)) << error;
    EXPECT_EQ(again.id, stored[1].id);

    std::vector<StoredTraining> rows;
    ASSERT_TRUE(store->History(12, rows, error)) << error;
    ASSERT_EQ(rows.size(), 2u);
    ExpectSame(rows[0], stored[0]);
    ExpectSame(rows[1], stored[2]);
    // The same vector is used for each query, so a query must replace its contents: appending
    // would give five rows here instead of three.
    ASSERT_TRUE(store->All(rows, error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    ExpectSame(rows[1], stored[1]);
    // An unknown patient is not an error: the call succeeds and empties the vector.
    ASSERT_TRUE(store->History(99, rows, error));
    EXPECT_TRUE(rows.empty());
    std::vector<int32_t> patients;
    ASSERT_TRUE(store->Patients(patients, error)) << error;
    // Each patient appears once and in ascending order, although they were stored as 12, 7, 12.
    EXPECT_EQ(patients, (std::vector<int32_t>{7, 12}));
  }
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask removes the file type bits; what remains must be read and write for the owner and
  // nothing for anyone else.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Read by SQLite itself: the schema's version and the journal that lets hosts share it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // Write-ahead logging is recorded in the database file itself, so this fresh connection reports
  // the mode the store chose without setting it.
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  // The text returned by the column call belongs to the statement, so it is compared before this
  // line. The statement must be finalized before closing, or SQLite refuses to close the
  // connection.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}

TEST(SqliteResultsStore, BringsAFileOfTheFirstSchemaUpToDate) {
  const std::string dir = FreshFolder("store-migrate");
  const std::string path = dir + "/v1.sqlite3";
  // The first schema, as the first host wrote it: one table, no training keys, no notes.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The insert names no columns, so its values follow the table's column order: patient 5, visit
  // 1, levels 2 to 3, score 40.5. The last statement marks the file as schema version 1.
  const char* v1 =
      "CREATE TABLE trainings (id INTEGER PRIMARY KEY, patient INTEGER NOT NULL,"
      " visit INTEGER NOT NULL, start_stamp REAL NOT NULL, work_time REAL NOT NULL,"
      " pause_time REAL NOT NULL, level_start INTEGER NOT NULL, level_stop INTEGER NOT NULL,"
      " correct INTEGER NOT NULL, incorrect INTEGER NOT NULL, total INTEGER NOT NULL,"
      " time_exceeded INTEGER NOT NULL, pauses INTEGER NOT NULL, sound_repeats INTEGER NOT NULL,"
      " retries INTEGER NOT NULL, score REAL NOT NULL, reaction_min REAL NOT NULL,"
      " reaction_max REAL NOT NULL, reaction_avg REAL NOT NULL, percent REAL NOT NULL,"
      " user_break INTEGER NOT NULL, script_text TEXT NOT NULL, props_text TEXT NOT NULL,"
      " module_name TEXT NOT NULL, stored_at REAL NOT NULL);"
      "INSERT INTO trainings VALUES (1, 5, 1, 46000.5, 0.01, 0, 2, 3, 4, 1, 5, 0, 0, 0, 1, 40.5,"
      " 1.5, 4.5, 2.5, 99, 0, '', 'QuendilorovexEPoziom=3; ', 'Quendilorovex', 46000.6);"
      "PRAGMA user_version = 1;";
  ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  std::string error;
  // Opening the store is all it takes to upgrade the file; the test calls no separate migration
  // step.
  auto store = OpenStore(path);
  ASSERT_NE(store, nullptr);
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(5, rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  // The old table had no keys, so the upgrade has to give the existing row one. The other checks
  // show that its data came through unchanged.
  EXPECT_EQ(rows[0].trainingKey, "v1-1");
  EXPECT_EQ(rows[0].levelStop, 3);
  EXPECT_FLOAT_EQ(rows[0].score, 40.5f);
  EXPECT_EQ(rows[0].propsText, "QuendilorovexEPoziom=3; ");
  // Storing a training and a note proves that the upgraded file takes new data, including the
  // notes the first schema had no place for.
  StoredTraining next = Sample(5, 1);
  ASSERT_TRUE(store->Store(next, error)) << error;
  ASSERT_TRUE(store->SetNote("n", "v", error)) << error;
  // Releases the store's connection before the file is opened directly with SQLite.
  store.reset();

  // Reopened, it is at the current version; a file of a newer program is refused.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), SqliteResultsStore::kSchemaVersion);
  sqlite3_finalize(stmt);
  // Marks the file with a version above the current one, so the next open must fail rather than
  // work on a layout it does not know.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(SqliteResultsStore::Open(path, error), nullptr);
  EXPECT_NE(error.find("newer"), std::string::npos) << error;

  // Something that is not a database is refused with its name.
  std::ofstream(dir + "/text.sqlite3") << "not a database at all, just some text\n";
  // SQLite opens files lazily and notices a wrong header only when it first reads, so the store
  // has to turn that later failure into a null result and an error naming the file.
  EXPECT_EQ(SqliteResultsStore::Open(dir + "/text.sqlite3", error), nullptr);
  EXPECT_NE(error.find("text.sqlite3"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

// A patient's history read a page at a time from the patient's index: the same trainings in the
// same order as the whole history, the count, and the chart's points of the newest ones.
TEST(SqliteResultsStore, ReadsAPatientsHistoryByPagesAsTheWholeHistoryHasIt) {
  const std::string dir = FreshFolder("store-pages");
  auto store = OpenStore(dir + "/r.sqlite3");
  ASSERT_NE(store, nullptr);
  std::string error;
  std::vector<StoredTraining> batch;
  for (int n = 0; n < 250; ++n) {
    batch.push_back(ChartSample(n % 5 == 4 ? 8 : 3, n));  // patient 8's in between
    batch.back().score = static_cast<float>(n);
  }
  ASSERT_TRUE(store->StoreBatch(batch, error)) << error;
  std::vector<StoredTraining> whole;
  ASSERT_TRUE(store->History(3, whole, error)) << error;
  ASSERT_EQ(whole.size(), 200u);
  struct Case {
    int64_t offset;
    int limit, chart;
    size_t rows, points;
  };
  const Case cases[] = {{0, 100, 600, 100, 200},
                        {100, 100, 0, 100, 0},
                        {190, 100, 5, 10, 5},
                        {200, 100, 0, 0, 0},
                        {0, 0, 1, 0, 1}};
  for (const Case& c : cases) {
    HistoryPage page;
    ASSERT_TRUE(store->ReadHistoryPage(3, c.offset, c.limit, c.chart, page, error)) << error;
    EXPECT_EQ(page.total, 200);
    ASSERT_EQ(page.rows.size(), c.rows) << c.offset;
    for (size_t i = 0; i < page.rows.size(); ++i)
      ExpectSame(page.rows[i], whole[whole.size() - 1 - static_cast<size_t>(c.offset) - i]);
    ASSERT_EQ(page.chart.size(), c.points) << c.offset;
    for (size_t i = 0; i < page.chart.size(); ++i) {
      // Oldest first, with everything the chart draws: the counts of the right percentage, the
      // category and the levels' scale.
      ExpectSamePoint(page.chart[i], whole[whole.size() - page.chart.size() + i]);
    }
  }
  StoredTraining last;
  bool found = false;
  ASSERT_TRUE(store->LastTraining(3, last, found, error)) << error;
  ASSERT_TRUE(found);
  ExpectSame(last, whole.back());
  ASSERT_TRUE(store->LastTraining(99, last, found, error)) << error;
  EXPECT_FALSE(found);
  std::filesystem::remove_all(dir);
}

TEST(JsonlImport, StoresEveryGoodLineOnceAndNamesTheDamagedOne) {
  const std::string dir = FreshFolder("store-import");
  const std::string jsonl = dir + "/results.jsonl";
  std::ofstream(jsonl)
      << R"({"startStamp":46000.5,"hostParam1":12,"hostParam2":1,"levelStart":2,"levelStop":3,)"
         R"("correct":4,"total":5,"score":40.5,"reactionAvg":2.5,"percent":99,"userBreak":1,)"
         R"("propsText":"QuendilorovexEPoziom=3; Opis=zażółć; "})"
         "\n"
         R"({"startStamp":46001.5,"hostParam1":12,"hostParam2":2,"levelStart":3)"  // cut off
         "\n\n"
         R"({"startStamp":46002.5,"hostParam1":7,"hostParam2":1,"levelStop":1.5})"  // fraction
         "\n"
         R"({"startStamp":46003.5,"hostParam1":12,"hostParam2":3,"levelStop":5})"
         "\n";
  auto store = OpenStore(dir + "/r.sqlite3");
  ASSERT_NE(store, nullptr);
  JsonlImportReport report;
  std::string error;
  // The module name and the time of storing are passed in because the lines carry neither; both
  // are checked on the first row below.
  ASSERT_TRUE(ImportResultsLines(jsonl, "Quendilorovex", 46100.0, *store, report, error)) << error;
  EXPECT_EQ(report.stored, 2);
  ASSERT_EQ(report.skipped.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(report.skipped[0].rfind("line 2: ", 0), 0u) << report.skipped[0];
  EXPECT_EQ(report.skipped[1].rfind("line 4: ", 0), 0u) << report.skipped[1];

  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(12, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  // hostParam1 becomes the patient and hostParam2 the visit, so patient 12 has visits 1 and 3;
  // visit 2 was on the cut line.
  EXPECT_EQ(rows[0].visit, 1);
  EXPECT_EQ(rows[0].levelStop, 3);
  EXPECT_FLOAT_EQ(rows[0].score, 40.5f);
  EXPECT_TRUE(rows[0].userBreak);
  EXPECT_EQ(rows[0].propsText, "QuendilorovexEPoziom=3; Opis=zażółć; ");
  EXPECT_EQ(rows[0].moduleName, "Quendilorovex");
  EXPECT_DOUBLE_EQ(rows[0].storedAt, 46100.0);
  EXPECT_EQ(rows[1].visit, 3);

  // The same file again stores nothing new; a missing one imports nothing.
  JsonlImportReport second;
  // The second run passes a later storing time and still adds no rows, so a repeated line is
  // recognised without regard to when it was imported.
  ASSERT_TRUE(ImportResultsLines(jsonl, "Quendilorovex", 46101.0, *store, second, error));
  ASSERT_TRUE(store->All(rows, error));
  EXPECT_EQ(rows.size(), 2u);
  JsonlImportReport none;
  // A missing file counts as success with nothing stored, so callers need not check that it
  // exists.
  EXPECT_TRUE(ImportResultsLines(dir + "/none.jsonl", "Quendilorovex", 0, *store, none, error));
  EXPECT_EQ(none.stored, 0);
  std::filesystem::remove_all(dir);
}

// Twenty processes released at the same moment, each storing its trainings one transaction
// at a time into one file: every training is there afterwards, each once.
TEST(SqliteResultsStore, TwentyProcessesStoringAtOnceLoseNothing) {
  const std::string dir = FreshFolder("store-concurrent");
  const std::string path = dir + "/shared.sqlite3";
  constexpr int kProcesses = 20;
  constexpr int kEach = 10;
  // Each process opens its own store inside the callback, since an SQLite connection must not be
  // carried across a fork. The outcome goes back as the return value, and RunAtOnce gives the
  // number of processes that failed.
  const int failed = RunAtOnce(kProcesses, [&](int p) {
    std::string error;
    auto store = SqliteResultsStore::Open(path, error);
    int stored = 0;
    // If the store did not open, the loop is skipped and the count stays 0, so the process reports
    // failure with the error from opening.
    for (int i = 0; store != nullptr && i < kEach; ++i) {
      // Every process has its own patient number and every round its own visit, so no two
      // trainings share the pair that is checked at the end.
      StoredTraining t = Sample(1000 + p, i);
      if (store->Store(t, error)) ++stored;
    }
    if (stored != kEach) std::fprintf(stderr, "process %d: %s\n", p, error.c_str());
    return stored == kEach;
  });
  EXPECT_EQ(failed, 0);
  auto store = OpenStore(path);
  ASSERT_NE(store, nullptr);
  std::vector<StoredTraining> rows;
  std::string error;
  ASSERT_TRUE(store->All(rows, error)) << error;
  EXPECT_EQ(rows.size(), static_cast<size_t>(kProcesses * kEach));
  // The row count alone could hide a lost training behind a doubled one. Requiring 200 distinct
  // pairs among 200 rows rules that out.
  std::set<std::pair<int32_t, int32_t>> seen;
  for (const StoredTraining& t : rows) seen.emplace(t.patient, t.visit);
  EXPECT_EQ(seen.size(), static_cast<size_t>(kProcesses * kEach));
  std::filesystem::remove_all(dir);
}

// RFC 4180 read independently of the writer: fields split at ';' outside quotes, a doubled
// quote inside quotes is one quote, records end with CR LF outside quotes.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  // Starts with one open record, and each CR LF outside quotes opens another.
  std::vector<std::vector<std::string>> records(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // The doubled quote has to be tested before the single one, or its first half would end the
      // quoted field. The extra step forward skips the second half.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        // Inside quotes, semicolons and line breaks are ordinary characters.
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ';') {
      records.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(field);
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  // The last CR LF leaves an empty record open. For example, "a;b" with its line end gives one
  // record of two fields plus an empty one, which is removed here.
  if (records.back().empty()) records.pop_back();
  return records;
}

TEST(CsvExport, ReadsBackFieldForFieldWithBomHeaderAndDecimalComma) {
  StoredTraining negative = Sample(12, 1);
  negative.score = -12.25f;
  // Two of two right below the minimum number of tasks: 100 %, the minimum not reached.
  StoredTraining short2 = Sample(12, 2);
  short2.correct = 2;
  short2.incorrect = 0;
  short2.total = 2;
  short2.percent = 0.0;
  short2.category = "options";
  short2.setKind = "main";
  short2.setFile = "yvk_Quendilorovex.dat";
  // Stored before the category and the set were kept.
  StoredTraining old = Sample(12, 3);
  old.category = old.setKind = old.setFile = old.setDigest = "";
  const std::string csv = TrainingsCsv({Sample(12, 0), negative, short2, old});
  ASSERT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
  const auto records = ReadCsv(csv.substr(3));
  ASSERT_EQ(records.size(), 5u);
  const std::vector<std::string>& header = records[0];
  ASSERT_EQ(header.size(), 29u);
  EXPECT_EQ(header[13], "Odsetek poprawnych odpowiedzi [%]");
  EXPECT_EQ(header[24], "Minimalna liczba zadań osiągnięta");
  EXPECT_EQ(header[25], "Kategoria zadań");
  EXPECT_EQ(header[26], "Zestaw zadań");
  EXPECT_EQ(header[28], "Skrót materiału (SHA-256)");
  EXPECT_EQ(header[0], "Data i godzina");
  EXPECT_EQ(header[4], "Poziom końcowy");
  EXPECT_EQ(header[18], "Średni czas reakcji [s]");
  for (size_t r = 1; r < records.size(); ++r) ASSERT_EQ(records[r].size(), header.size()) << r;
  const std::vector<std::string>& row = records[1];
  EXPECT_EQ(row[0], "2026-12-18 10:00:00");
  EXPECT_EQ(row[1], "12");
  EXPECT_EQ(row[2], "1");
  EXPECT_EQ(row[3], "3");
  EXPECT_EQ(row[4], "4");
  EXPECT_EQ(row[12], "62,5");
  EXPECT_EQ(row[14], "1062,7");  // 0.0123 days of work
  EXPECT_EQ(row[18], "3,63");
  EXPECT_EQ(row[19], "tak");
  EXPECT_EQ(row[21], Sample(12, 0).propsText);  // quotes, ';' and a line break come back whole
  EXPECT_EQ(row[22], "skrypt;\"b\"");
  EXPECT_EQ(records[2][12], "-12,3");
  EXPECT_EQ(records[2][0], "2026-12-19 10:00:00");
  // 11 right of 16 answered; the record's 99 is the minimum reached, said under its own name.
  EXPECT_EQ(row[13], "68,8");
  EXPECT_EQ(row[24], "tak");
  EXPECT_EQ(row[25], "Cztery pary: wyrażenie i odpowiedź");
  EXPECT_EQ(row[26], "inny: moje zadania;\"1\".dat");
  EXPECT_EQ(row[27], "moje zadania;\"1\".dat");
  EXPECT_EQ(row[28], Sample(12, 0).setDigest);
  EXPECT_EQ(records[3][13], "100,0");
  EXPECT_EQ(records[3][24], "nie");
  EXPECT_EQ(records[3][25], "Wyrażenie i cztery opcje");
  EXPECT_EQ(records[3][26], "główny");
  for (const size_t column : {25u, 26u, 27u, 28u}) EXPECT_EQ(records[4][column], "") << column;

  EXPECT_EQ(DecimalComma(-0.01, 1), "0,0");
  EXPECT_EQ(CsvField("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(CsvField("plain"), "plain");
}

// A text a spreadsheet would take for a formula (a row from another room on the server, an
// imported results file): every text column gets it as text, behind an apostrophe and quoted,
// as spreadsheet programs document it. A text that begins with an apostrophe gets one more, so
// that the first one always means "neutralised". Numbers keep their sign.
TEST(CsvExport, ACellASpreadsheetWouldEvaluateIsWrittenAsText) {
  const std::string formula = "HYPERLINK(\"http://x.example\";\"x\")";
  for (const char* start : {"=", "+", "-", "@", "\t", "\r", "'"}) {
    // The module, the settings, the script, the archive's file and its digest.
    for (const int column : {20, 21, 22, 27, 28}) {
      StoredTraining t = Sample(12, 0);
      t.score = -12.25f;
      const std::string text = start + formula;
      std::string* const fields[] = {&t.moduleName, &t.propsText, &t.scriptText, &t.setFile,
                                     &t.setDigest};
      *fields[column < 27 ? column - 20 : column - 24] = text;
      const std::string csv = TrainingsCsv({t});
      const auto records = ReadCsv(csv.substr(3));
      ASSERT_EQ(records.size(), 2u) << column;
      ASSERT_EQ(records[1].size(), 29u) << column;
      EXPECT_EQ(records[1][static_cast<size_t>(column)], "'" + text) << column << " " << start;
      // Quoted, so that the apostrophe is the cell's first character whatever it holds.
      EXPECT_NE(csv.find(";\"'" + std::string(start)), std::string::npos) << column;
      EXPECT_EQ(records[1][12], "-12,3");
    }
  }
  EXPECT_EQ(CsvField("plain text"), "plain text");
}

// Only the exit status matters, so the output is discarded; if the tool is not installed the shell
// returns a nonzero status.
bool HavePdfToText() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

TEST(PdfReport, ReadsBackThePatientTheHeadingsAndEveryPage) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string dir = FreshFolder("store-report");
  std::vector<StoredTraining> rows;
  // Enough trainings for the table to run onto further pages.
  for (int i = 0; i < 90; ++i) {
    rows.push_back(Sample(4321, i));
    rows.back().score = static_cast<float>((i * 37) % 200 - 100);
  }
  const std::vector<std::string> settings = {"Poziom trudności: 4", "Czas treningu: 30 min"};
  std::string error;
  const std::string pdf = dir + "/raport.pdf";
  ASSERT_TRUE(WritePdfReport(pdf, 4321, rows, settings, {}, error)) << error;
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + dir + "/raport.txt").c_str()), 0);
  const std::string text = ReadFile(dir + "/raport.txt");
  for (const char* expected :
       {"Raport postępów pacjenta", "Pacjent nr 4321", "Okres: 2026-12-18 – 2027-03-17",
        "Poprawne odpowiedzi i poziom w kolejnych treningach", "Poprawne [%]", "Poziom", "Treningi",
        "Data i godzina", "Śr. reakcja", "Ustawienia ostatniego treningu", "Poziom trudności: 4",
        "Czas treningu: 30 min", "Strona 1 z 3", "Strona 3 z 3", "2027-03-17 10:00"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(text.find("Strona 4"), std::string::npos);
  ASSERT_EQ(std::system(("pdfinfo " + pdf + " > " + dir + "/info.txt").c_str()), 0);
  EXPECT_NE(ReadFile(dir + "/info.txt").find("595.28 x 841.89 pts (A4)"), std::string::npos)
      << ReadFile(dir + "/info.txt");

  // Nothing to report, or nowhere to write it: refused, and no file is left behind.
  EXPECT_FALSE(
      WritePdfReport(dir + "/none.pdf", 1, std::vector<StoredTraining>(), settings, {}, error));
  EXPECT_FALSE(std::filesystem::exists(dir + "/none.pdf"));
  EXPECT_FALSE(WritePdfReport(dir + "/no/such/folder/r.pdf", 4321, rows, settings, {}, error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

// The report of a patient with known trainings, read back: each training's line holds its
// share of right answers (never the record's 99 or 0), its category and its set; the minimum
// is said under its own name; the score's range and meaning once, in the legend.
TEST(PdfReport, ShowsTheShareOfRightAnswersTheCategoryAndTheSet) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  const std::string dir = FreshFolder("store-report-known");
  struct Known {
    int correct, incorrect;
    double flag;
    const char* category;
    const char* kind;
    const char* file;
    std::vector<std::string> shown;  // in this order on the training's line
  };
  const Known known[] = {
      {1,
       6,
       99.0,
       "options",
       "main",
       "yvk_Quendilorovex.dat",
       {"cztery opcje", "główny", "1 / 6 / 0", "14 %", "tak"}},
      {2,
       0,
       0.0,
       "pairs",
       "parallel",
       "yvk_Quendilorovex.dat",
       {"cztery pary", "równoległy", "2 / 0 / 0", "100 %", "nie"}},
      {3,
       1,
       99.0,
       "both",
       "other",
       "moje.dat",
       {"opcje i pary", "inny", "3 / 1 / 0", "75 %", "tak"}},
      {5, 5, 99.0, "", "", "", {"—", "—", "5 / 5 / 0", "50 %", "tak"}},
  };
  std::vector<StoredTraining> rows;
  for (size_t i = 0; i < std::size(known); ++i) {
    StoredTraining t = Sample(55, static_cast<int>(i));
    t.correct = known[i].correct;
    t.incorrect = known[i].incorrect;
    t.total = t.correct + t.incorrect;
    t.timeExceeded = 0;
    t.percent = known[i].flag;
    t.category = known[i].category;
    t.setKind = known[i].kind;
    t.setFile = known[i].file;
    t.setDigest = t.setKind.empty() ? "" : std::string(64, static_cast<char>('a' + i));
    rows.push_back(t);
  }
  std::string error;
  const std::string pdf = dir + "/raport.pdf";
  ASSERT_TRUE(WritePdfReport(pdf, 55, rows, {}, {}, error)) << error;
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + dir + "/raport.txt").c_str()), 0);
  // pdftotext joins or splits words by the gaps it measures: spaces are left out of both sides.
  auto unspaced = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
  };
  const std::string text = unspaced(ReadFile(dir + "/raport.txt"));
  for (size_t i = 0; i < std::size(known); ++i) {
    const std::string date = unspaced(FormatDateTime("yyyy-mm-dd hh:nn", rows[i].startStamp));
    const size_t start = text.find(date);
    ASSERT_NE(start, std::string::npos) << date << "\n" << text;
    const std::string line = text.substr(start, text.find('\n', start) - start);
    size_t at = 0;
    for (const std::string& spaced : known[i].shown) {
      const std::string item = unspaced(spaced);
      const size_t found = line.find(item, at);
      EXPECT_NE(found, std::string::npos) << item << " in: " << line;
      if (found != std::string::npos) at = found + item.size();
    }
    EXPECT_EQ(line.find("99%"), std::string::npos) << line;
  }
  for (const char* expected :
       {"Min. zadań", "Wynik: od -100 (wszystkie odpowiedzi błędne) do 100",
        "Zestawy zadań:", "główny (yvk_Quendilorovex.dat), skrót materiału aaaaaaaaaaaaaaaa",
        "równoległy (yvk_Quendilorovex.dat), skrót materiału bbbbbbbbbbbbbbbb",
        "inny: moje.dat, skrót materiału cccccccccccccccc", "poprawne ≥ 80 %",
        "poziom: Wyrażenie i cztery opcje", "poziom: Cztery pary: wyrażenie i odpowiedź",
        "poziom: kategoria nieznana"})
    EXPECT_NE(text.find(unspaced(expected)), std::string::npos) << expected << "\n" << text;
  std::filesystem::remove_all(dir);
}

}  // namespace
