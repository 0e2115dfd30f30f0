// The answers of the trainings in the SQLite store: kept with their training in one transaction
// and only once, waiting in the spool with it, erased with the patient, missing calmly from
// trainings of an older file; and what is counted from them in the database (the patient's
// summary, the tasks to bring back) agreeing with the same counts made entry by entry.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "answers/AnswerLines.h"
#include "answers/AnswerSummaryView.h"
#include "answers/HostChoices.h"
#include "answers/ReportAnswers.h"
#include "base/Cp1250.h"
#include "export/PdfReport.h"
#include "store/Spool.h"
#include "store/SqliteResultsStore.h"
#include "support/TestKit.h"
#include "ui/Application.h"
#include "ui/Chart.h"
#include "ui/DateTime.h"
#include "ui/Label.h"
#include "ui/ListGrid.h"

namespace {

std::unique_ptr<SqliteResultsStore> OpenStore(const std::string& path) {
  std::string error;
  auto store = SqliteResultsStore::Open(path, error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

// Runs `sql` on the file with SQLite itself; the first column of the first row, as text.
std::string Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  std::string value;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
    if (value.empty() && sqlite3_column_text(stmt, 0) != nullptr)
      value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  EXPECT_EQ(step, SQLITE_DONE) << sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

std::string Rows(const std::string& path, const std::string& table) {
  return Sql(path, "SELECT count(*) FROM " + table);
}

TEST(SqliteAnswers, KeptWithTheirTrainingOnceAndErasedWithThePatient) {
  const std::string dir = FreshFolder("answers-kept");
  const std::string path = dir + "/results.sqlite3";
  std::string error;
  auto store = OpenStore(path);
  ASSERT_NE(store, nullptr);
  std::vector<StoredTraining> stored = {AnsweredSample(3, 0), Sample(3, 1), AnsweredSample(4, 2)};
  for (StoredTraining& t : stored) ASSERT_TRUE(store->Store(t, error)) << error;

  AnswersByTraining answers;
  ASSERT_TRUE(store->ReadAnswers(
      {stored[0].trainingKey, stored[1].trainingKey, stored[2].trainingKey, "no such key"}, answers,
      error))
      << error;
  ASSERT_EQ(answers.size(), 2u) << "a training without answers, or unknown, has no entry";
  ExpectSameAnswers(answers[stored[0].trainingKey], stored[0].answers);
  ExpectSameAnswers(answers[stored[2].trainingKey], stored[2].answers);
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(3, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].hostChoices, R"({"repeats":true})");
  EXPECT_TRUE(rows[0].answers.empty()) << "the history's reads leave the answers out";
  EXPECT_EQ(rows[1].hostChoices, "");

  // Handed over again under its key (the spool's line stored after all, the outbox's second
  // send): nothing more is stored, the answers neither.
  const std::string attempts = Rows(path, "answer_attempts");
  EXPECT_EQ(attempts, "22");  // 2 + 1 + 0 + 2 x 4 places in each of two trainings
  StoredTraining again = stored[0];
  again.id = 0;
  ASSERT_TRUE(store->Store(again, error)) << error;
  EXPECT_EQ(again.id, stored[0].id);
  EXPECT_EQ(Rows(path, "answer_attempts"), attempts);
  EXPECT_EQ(Rows(path, "answer_entries"), "8");

  // Answers the tables refuse (two entries under one number) take their training with them.
  StoredTraining broken = AnsweredSample(3, 3);
  broken.answers[1].sequence = broken.answers[0].sequence;
  EXPECT_FALSE(store->Store(broken, error));
  EXPECT_NE(error.find("answers"), std::string::npos) << error;
  ASSERT_TRUE(store->History(3, rows, error)) << error;
  EXPECT_EQ(rows.size(), 2u);
  EXPECT_EQ(Rows(path, "answer_attempts"), attempts);

  // A patient's erasure takes their answers, and nobody else's.
  int erased = 0;
  ASSERT_TRUE(store->ErasePatient(3, erased, error)) << error;
  EXPECT_EQ(erased, 2);
  for (const char* table : {"answer_entries", "answer_tasks", "answer_attempts"})
    EXPECT_EQ(Sql(path, std::string("SELECT count(*) FROM ") + table + " WHERE training_key <> '" +
                            stored[2].trainingKey + "'"),
              "0")
        << table;
  ASSERT_TRUE(store->ReadAnswers({stored[2].trainingKey}, answers, error)) << error;
  ExpectSameAnswers(answers[stored[2].trainingKey], stored[2].answers);
  store.reset();
  std::filesystem::remove_all(dir);
}

TEST(SqliteAnswers, WaitInTheSpoolWithTheirTraining) {
  StoredTraining t = AnsweredSample(8, 1);
  t.trainingKey = NewTrainingKey();
  StoredTraining back;
  std::string error;
  ASSERT_TRUE(FromSpoolLine(SpoolLine(t), back, error)) << error;
  EXPECT_EQ(back.hostChoices, t.hostChoices);
  ExpectSameAnswers(back.answers, t.answers);
  // A line written before the answers were kept still reads, without them.
  StoredTraining plain = Sample(8, 1);
  plain.trainingKey = NewTrainingKey();
  std::string old = SpoolLine(plain);
  old = old.substr(0, old.find(",\"hostChoices\"")) + "}";
  ASSERT_TRUE(FromSpoolLine(old, back, error)) << error << "\n" << old;
  EXPECT_TRUE(back.answers.empty());
  EXPECT_EQ(back.hostChoices, "");
}

// Files of the two schemas before the answers, as those programs left them.
TEST(SqliteAnswers, AnOlderFileIsBroughtUpToDateAndItsTrainingsShowNoAnswersCalmly) {
  for (const int version : {4, 5}) {
    SCOPED_TRACE("version " + std::to_string(version));
    const std::string dir = FreshFolder("answers-upgrade");
    const std::string path = dir + "/results.sqlite3";
    std::string error;
    StoredTraining old = Sample(5, 0);
    {
      auto store = OpenStore(path);
      ASSERT_NE(store, nullptr);
      ASSERT_TRUE(store->Store(old, error)) << error;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string down =
        "DROP TABLE answer_attempts; DROP TABLE answer_tasks; DROP TABLE answer_entries;"
        "ALTER TABLE trainings DROP COLUMN host_choices;";
    if (version == 4) down += "DROP INDEX trainings_patient_start;";
    down += "PRAGMA user_version = " + std::to_string(version) + ";";
    ASSERT_EQ(sqlite3_exec(db, down.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    auto store = OpenStore(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(Sql(path, "PRAGMA user_version"), std::to_string(SqliteResultsStore::kSchemaVersion));
    std::vector<StoredTraining> rows;
    ASSERT_TRUE(store->History(5, rows, error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    ExpectSame(rows[0], old);
    AnswersByTraining answers;
    ASSERT_TRUE(store->ReadAnswers({old.trainingKey}, answers, error)) << error;
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ReadableAnswers(rows[0], {}), std::vector<std::string>{kNoAnswersLine});
    EXPECT_FALSE(HostChoices::Parse(rows[0].hostChoices).Repeats());
    AnswerSummaryRows summary;
    ASSERT_TRUE(store->ReadAnswerSummary(5, 10, summary, error)) << error;
    ASSERT_EQ(summary.trainings.size(), 1u);
    EXPECT_EQ(summary.trainings[0].entries, 0);
    EXPECT_TRUE(summary.missed.empty());

    StoredTraining next = AnsweredSample(5, 1);
    ASSERT_TRUE(store->Store(next, error)) << error;
    ASSERT_TRUE(store->ReadAnswers({next.trainingKey}, answers, error)) << error;
    ExpectSameAnswers(answers[next.trainingKey], next.answers);
    store.reset();
    std::filesystem::remove_all(dir);
  }
}

// A training of one four-options task per id in `missed` (answered wrong) and `right`.
StoredTraining OneTaskEach(int32_t patient, int n, const std::vector<std::string>& missed,
                           const std::vector<std::string>& right) {
  StoredTraining t = Sample(patient, n);
  int sequence = 0;
  for (const auto* ids : {&missed, &right}) {
    for (const std::string& id : *ids) {
      StoredAnswer e;
      e.sequence = sequence++;
      e.correct = ids == &right;
      e.tasks.push_back({id, 0, false, "wyrażenie " + id, "znaczenie " + id});
      StoredAttempt attempt;
      attempt.right = e.correct;
      attempt.placed.push_back(
          {1, e.correct ? kKindCorrect : kKindLiteral, e.correct, e.correct ? "dobrze" : "źle"});
      e.attempts.push_back(attempt);
      t.answers.push_back(e);
    }
  }
  return t;
}

std::vector<std::string> Ids(const std::vector<RepeatCandidate>& tasks) {
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const RepeatCandidate& t : tasks) ids.push_back(t.taskId);
  return ids;
}

// The tasks to bring back after each training of a patient, as the database counts them and as
// they are counted entry by entry: a task missed comes back until two later trainings answered
// it right at once; missed again, it starts over; the most recently missed first.
TEST(SqliteAnswers, BringsAMissedTaskBackUntilTwoLaterTrainingsAnsweredItRight) {
  const std::string dir = FreshFolder("answers-repeat");
  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  const struct {
    std::vector<std::string> missed, right;
    std::vector<std::string> back;  // after this training
  } steps[] = {
      {{"a", "b"}, {"c"}, {"a", "b"}},
      {{}, {"a", "b"}, {"a", "b"}},  // once right: still back
      {{"b"}, {"a"}, {"b"}},         // a twice right: no more; b missed again: most recent
      {{"c"}, {"b"}, {"c", "b"}},
      {{}, {"b", "c"}, {"c"}},
      // Drawn twice in one training, right once: one training that answered it right.
      {{"c"}, {"c"}, {"c"}},
  };
  std::vector<StoredTraining> all;
  std::string error;
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("training " + std::to_string(n));
    StoredTraining t = OneTaskEach(6, n++, step.missed, step.right);
    ASSERT_TRUE(store->Store(t, error)) << error;
    all.push_back(t);
    std::vector<RepeatCandidate> back;
    ASSERT_TRUE(store->RepeatCandidates(6, kMaxRepeatTasks, back, error)) << error;
    EXPECT_EQ(Ids(back), step.back);
    EXPECT_EQ(Ids(RepeatCandidatesOf(all, kMaxRepeatTasks)), step.back);
  }
  std::vector<RepeatCandidate> back;
  ASSERT_TRUE(store->RepeatCandidates(6, kMaxRepeatTasks, back, error)) << error;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].expression, "wyrażenie c");
  EXPECT_EQ(back[0].correctText, "znaczenie c");
  EXPECT_EQ(back[0].missedIn, 2);
  EXPECT_EQ(back[0].rightSince, 0);

  // At most one block's worth, the newest misses first; another patient's are not among them.
  std::vector<std::string> many;
  many.reserve(kMaxRepeatTasks + 6);
  for (int k = 0; k < kMaxRepeatTasks + 6; ++k) many.push_back("m" + std::to_string(100 + k));
  StoredTraining first = OneTaskEach(6, 10, {many.begin(), many.begin() + 10}, {});
  StoredTraining second = OneTaskEach(6, 11, {many.begin() + 10, many.end()}, {});
  StoredTraining other = OneTaskEach(7, 12, {"x"}, {});
  for (StoredTraining* t : {&first, &second, &other}) ASSERT_TRUE(store->Store(*t, error)) << error;
  ASSERT_TRUE(store->RepeatCandidates(6, kMaxRepeatTasks, back, error)) << error;
  ASSERT_EQ(back.size(), static_cast<size_t>(kMaxRepeatTasks));
  EXPECT_EQ(back.front().taskId, many[10]);
  EXPECT_EQ(back[19].taskId, many.back());
  EXPECT_EQ(back[20].taskId, many[0]);
  store.reset();
  std::filesystem::remove_all(dir);
}

// The patient's summary as the database counts it, against the same counted entry by entry.
TEST(SqliteAnswers, TheSummaryCountedInTheDatabaseIsTheOneCountedFromTheEntries) {
  const std::string dir = FreshFolder("answers-summary");
  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  std::string error;
  std::vector<StoredTraining> stored;
  for (int n = 0; n < 4; ++n) {
    StoredTraining t = n == 2 ? Sample(9, n) : AnsweredSample(9, n);
    ASSERT_TRUE(store->Store(t, error)) << error;
    stored.push_back(t);
  }
  AnswerSummaryRows read;
  ASSERT_TRUE(store->ReadAnswerSummary(9, 3, read, error)) << error;
  AnswerSummaryRows counted;
  for (int n = 3; n >= 1; --n)
    SummariseTraining(stored[n].trainingKey, stored[n].startStamp, stored[n].storedAt,
                      stored[n].visit, stored[n].answers, counted);
  ASSERT_EQ(read.trainings.size(), 3u) << "the newest three, newest first";
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("training " + std::to_string(k));
    const TrainingAnswerSummary& a = read.trainings[k];
    const TrainingAnswerSummary& b = counted.trainings[k];
    EXPECT_EQ(a.trainingKey, b.trainingKey);
    EXPECT_EQ(a.visit, b.visit);
    EXPECT_EQ(a.entries, b.entries);
    EXPECT_EQ(a.tasks, b.tasks);
    EXPECT_EQ(a.missed, b.missed);
    EXPECT_EQ(a.errors, b.errors);
    EXPECT_EQ(a.repeated, b.repeated);
    EXPECT_EQ(a.repeatedRight, b.repeatedRight);
  }
  // What the sample's entries hold: the literal reading and the unrelated option chosen once
  // each (the pairs' rows have no kind of error), five of seven tasks missed at first (the
  // literal reading corrected later, the unrelated, the time run out, the two swapped pairs),
  // the one brought back among them.
  const TrainingAnswerSummary& newest = read.trainings[0];
  EXPECT_EQ(newest.errors, (ErrorKinds{1, 0, 1, 0}));
  EXPECT_EQ(ErrorKindsText(newest.errors),
            "odczytanie dosłowne: 1, znaczenie pokrewne: 0, niezwiązane: 1");
  EXPECT_EQ(newest.tasks, 7);
  EXPECT_EQ(newest.missed, 5);
  EXPECT_EQ(newest.repeated, 1);
  EXPECT_EQ(newest.repeatedRight, 0);
  EXPECT_EQ(read.trainings[1].entries, 0);
  EXPECT_EQ(read.missed.size(), counted.missed.size());

  // The items missed most often: those missed in every answered training first.
  const std::vector<MissedItem> most = MostMissed(read, 3);
  ASSERT_EQ(most.size(), 3u);
  for (const MissedItem& item : most) EXPECT_EQ(item.trainings, 2) << item.taskId;
  store.reset();
  std::filesystem::remove_all(dir);
}

// The report carries the kinds of error of each training that kept its answers, and the tasks
// to practise; a report of trainings without answers says so calmly.
TEST(SqliteAnswers, TheReportCarriesTheErrorKindsAndTheTasksToPractise) {
  const std::string dir = FreshFolder("answers-report");
  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  std::string error;
  std::vector<StoredTraining> rows = {Sample(9, 0), AnsweredSample(9, 1)};
  for (StoredTraining& t : rows) ASSERT_TRUE(store->Store(t, error)) << error;
  auto text = [&](const ReportAnswers& answers) {
    const std::string pdf = dir + "/raport.pdf";
    EXPECT_TRUE(WritePdfReport(pdf, 9, rows, {}, answers, error)) << error;
    EXPECT_EQ(std::system(("pdftotext -layout " + pdf + " " + dir + "/raport.txt").c_str()), 0);
    // pdftotext joins or splits words by the gaps it measures: spaces are left out.
    std::string read = ReadFile(dir + "/raport.txt");
    read.erase(std::remove(read.begin(), read.end(), ' '), read.end());
    return read;
  };
  ReportAnswers answers;
  ASSERT_TRUE(ReadReportAnswers(*store, 9, rows.size(), answers, error)) << error;
  const std::string report = text(answers);
  const std::string date = FormatDateTime("yyyy-mm-ddhh:nn", rows[1].startStamp);
  // Its row: the visit, literal 1, related 0, unrelated 1, unknown 0, half of the errors
  // literal, five of seven tasks missed. The training without answers has no row.
  EXPECT_NE(report.find(date + "3101050%5z7"), std::string::npos) << report;
  EXPECT_EQ(report.find(FormatDateTime("yyyy-mm-ddhh:nn", rows[0].startStamp) + "1000"),
            std::string::npos)
      << report;
  for (const char* expected :
       {"Rodzajebłędówwtreningach", "Zadaniadoćwiczenia", "Miećwężawkieszeni", "–Byćskąpym",
        "Grubaryba", "Rzucaćgrochemościanę"})
    EXPECT_NE(report.find(expected), std::string::npos) << expected << "\n" << report;

  const std::string none = text({});
  EXPECT_NE(none.find("Żadentreningtegoraportuniezapisałodpowiedzizadań."), std::string::npos)
      << none;
  store.reset();
  std::filesystem::remove_all(dir);
}

// The patient's view beside the history: the tasks missed in the most trainings, and for each
// training that kept answers the share of literal readings among its errors, oldest first.
TEST(SqliteAnswers, ThePatientsViewListsTheTasksMissedMostAndTheLiteralShareOverTime) {
  const std::string dir = FreshFolder("answers-view");
  auto store = OpenStore(dir + "/results.sqlite3");
  ASSERT_NE(store, nullptr);
  std::string error;
  std::vector<StoredTraining> stored = {AnsweredSample(9, 0), Sample(9, 1), AnsweredSample(9, 2)};
  // The newest training chose the literal reading for the unrelated option's task too.
  stored[2].answers[1].attempts[0].placed[0].kind = kKindLiteral;
  for (StoredTraining& t : stored) ASSERT_TRUE(store->Store(t, error)) << error;

  testkit::ScriptedToolkit kit(1024, 768);
  auto* view = new TAnswerSummaryView(Application);
  view->SetBounds(0, 0, 460, 200);
  view->SetStore(store.get());
  view->ShowPatient(9);
  EXPECT_EQ(Cp1250ToUtf8(view->TitleLabel()->Caption()), "Odpowiedzi z ostatnich treningów (2)");
  // Missed in both answered trainings: the literal reading's task, the late one, the two
  // swapped pairs; the unrelated option's task differs between them.
  const TListGrid* list = view->MissedList();
  ASSERT_EQ(list->RowCount(), 6);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(list->Row(row)[0], "2") << row;
  EXPECT_EQ(list->Row(4)[0], "1");
  std::vector<double> shares;
  for (const TChartBar& bar : view->LiteralChart()->Bars()) shares.push_back(bar.value);
  EXPECT_EQ(shares, (std::vector<double>{50.0, 100.0}));
  ASSERT_EQ(view->LiteralChart()->Lines().size(), 1u);
  EXPECT_EQ(view->LiteralChart()->Lines()[0].values, (std::vector<double>{2.0, 2.0}));

  // A patient whose trainings kept no answers is told so, calmly.
  StoredTraining old = Sample(10, 0);
  ASSERT_TRUE(store->Store(old, error)) << error;
  view->ShowPatient(10);
  EXPECT_EQ(Cp1250ToUtf8(view->TitleLabel()->Caption()), "Odpowiedzi: brak zapisanych odpowiedzi");
  EXPECT_EQ(view->MissedList()->RowCount(), 0);
  delete view;
  store.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
