// The clinic's server as the results store, against a real PostgreSQL server that the test run
// started (ANALOGIE_TEST_PG holds its URI, ANALOGIE_TEST_PG_DIR its folder for stopping and
// starting it; `make test-postgres` sets both): every field there and back, twenty hosts
// storing at once, the server stopped and started again in the middle of a run, users without
// the rights to create the tables or to add trainings. Without a server these are skipped.
// The addresses holding a password and the window's waiting line need no server.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "SampleTrainings.h"
#include "store/Outbox.h"
#include "store/PostgresResultsStore.h"
#include "store/ServerAddress.h"
#include "store/ServerLink.h"
#include "support/TestKit.h"
#include "ui/Application.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The first column of every row `sql` returns on `uri`; a failure fails the test.
std::vector<std::string> Query(const std::string& uri, const std::string& sql) {
  std::vector<std::string> values;
  PGconn* conn = PQconnectdb(uri.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    ADD_FAILURE() << "cannot connect to " << uri << ": " << PQerrorMessage(conn);
    PQfinish(conn);
    return values;
  }
  PGresult* result = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    ADD_FAILURE() << sql << ": " << PQresultErrorMessage(result);
  } else {
    for (int r = 0; r < PQntuples(result); ++r) values.emplace_back(PQgetvalue(result, r, 0));
  }
  PQclear(result);
  PQfinish(conn);
  return values;
}

// Runs the test server's script (stop or start on the run's cluster).
int ServerScript(const std::string& command) {
  const std::string line = std::string(TEST_SOURCE_DIR) + "/tools/pg-test-server.sh " + command +
                           " '" + Env("ANALOGIE_TEST_PG_DIR") + "' >/dev/null";
  return std::system(line.c_str());
}

// A database of the test's own on the run's server, dropped afterwards, with the roles the
// test made. Skips the test when the run has no server.
class PostgresStore : public ::testing::Test {
 protected:
  void SetUp() override {
    admin_ = Env("ANALOGIE_TEST_PG");
    if (admin_.empty())
      GTEST_SKIP() << "no PostgreSQL server for this test: ANALOGIE_TEST_PG=URI is not set "
                      "(make test-postgres starts one)";
    PQconninfoOption* options = PQconninfoParse(admin_.c_str(), nullptr);
    ASSERT_NE(options, nullptr) << "ANALOGIE_TEST_PG is no connection URI: " << admin_;
    for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
      const std::string value = o->val != nullptr ? o->val : "";
      if (std::string(o->keyword) == "host") host_ = value;
      if (std::string(o->keyword) == "port") port_ = value;
      if (std::string(o->keyword) == "user") user_ = value;
    }
    PQconninfoFree(options);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    database_ = "t_" + std::to_string(getpid()) + "_" + info->name();
    for (char& c : database_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    database_ = database_.substr(0, 60);
    Query(admin_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    Query(admin_, "CREATE DATABASE " + database_);
    ASSERT_FALSE(HasFailure()) << "the server of ANALOGIE_TEST_PG does not answer";
    dir_ = FreshFolder("pg-" + std::string(info->name()));
  }
  void TearDown() override {
    if (admin_.empty()) return;
    // A test that stopped the server may have failed before starting it again.
    if (!Env("ANALOGIE_TEST_PG_DIR").empty()) ServerScript("start");
    Query(admin_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    for (const std::string& role : roles_) Query(admin_, "DROP ROLE IF EXISTS " + role);
    std::filesystem::remove_all(dir_);
  }

  // The URI of the test's database for `user` (the server's superuser when empty).
  std::string Uri(const std::string& user = "") const {
    const std::string who = user.empty() ? user_ : user;
    if (!host_.empty() && host_[0] == '/')
      return "postgresql://" + who + "@/" + database_ + "?host=" + host_ +
             (port_.empty() ? "" : "&port=" + port_);
    return "postgresql://" + who + "@" + host_ + (port_.empty() ? "" : ":" + port_) + "/" +
           database_;
  }
  std::string Role(const std::string& name) {
    std::string role = name + "_" + std::to_string(getpid());
    Query(admin_, "DROP ROLE IF EXISTS " + role);
    Query(admin_, "CREATE ROLE " + role + " LOGIN");
    roles_.push_back(role);
    return role;
  }
  std::unique_ptr<Outbox> MakeOutbox(const std::string& file, const std::string& user = "") {
    std::string error;
    auto local = SqliteResultsStore::Open(dir_ + "/" + file, error);
    EXPECT_NE(local, nullptr) << error;
    if (local == nullptr) return nullptr;
    return std::make_unique<Outbox>(std::move(local),
                                    std::make_unique<PostgresResultsStore>(Uri(user)));
  }
  std::vector<std::string> Keys() {
    return Query(Uri(), "SELECT training_key FROM trainings ORDER BY id");
  }

  std::string admin_, host_, port_, user_, database_, dir_;
  std::vector<std::string> roles_;
};

TEST_F(PostgresStore, EveryFieldRoundTripsAndTheSchemaIsCreatedOnce) {
  std::string error;
  PostgresResultsStore store(Uri());
  ASSERT_TRUE(store.Connect(error)) << error;
  std::vector<StoredTraining> stored = {Sample(12, 0), Sample(7, 1), Sample(12, 2)};
  for (StoredTraining& t : stored) ASSERT_TRUE(store.Store(t, error)) << error;
  // A retry under the same key stores nothing new and answers with the stored row.
  StoredTraining again = stored[1];
  again.id = 0;
  ASSERT_TRUE(store.Store(again, error)) << error;
  EXPECT_EQ(again.id, stored[1].id);

  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store.History(12, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  ExpectSame(rows[0], stored[0]);
  ExpectSame(rows[1], stored[2]);
  ASSERT_TRUE(store.All(rows, error)) << error;
  ASSERT_EQ(rows.size(), 3u);
  ExpectSame(rows[1], stored[1]);
  std::vector<int32_t> patients;
  ASSERT_TRUE(store.Patients(patients, error)) << error;
  EXPECT_EQ(patients, (std::vector<int32_t>{7, 12}));

  // A second host finds the schema up to date and changes nothing.
  PostgresResultsStore second(Uri());
  ASSERT_TRUE(second.Connect(error)) << error;
  EXPECT_EQ(Query(Uri(), "SELECT version FROM schema_version"),
            std::vector<std::string>{std::to_string(PostgresResultsStore::kSchemaVersion)});
  ASSERT_TRUE(second.History(12, rows, error)) << error;
  EXPECT_EQ(rows.size(), 2u);
}

// The server's trainings read through a cursor a chunk at a time, as History and All read them,
// with their answers; a read stopped by its sink leaves the connection to store again.
TEST_F(PostgresStore, StreamedReadsHandOverWhatTheWholeReadsRead) {
  std::string error;
  PostgresResultsStore store(Uri());
  ASSERT_TRUE(store.Connect(error)) << error;
  std::vector<StoredTraining> rows = TwoPatientsAnsweredInTurn(1200);
  ASSERT_TRUE(store.StoreBatch(rows, error)) << error;
  ExpectStreamedAsWhole(store, 6);
}

// Twenty processes on a new database at once, each with its own outbox: the schema is made
// once, and every training is on the server once, even the one each host sends a second time
// as after a reply that was lost.
TEST_F(PostgresStore, TwentyHostsStoringAtOnceStoreEveryTrainingOnce) {
  constexpr int kHosts = 20;
  constexpr int kEach = 10;
  const int failed = RunAtOnce(kHosts, [&](int h) {
    std::string error;
    auto box = MakeOutbox("host-" + std::to_string(h) + ".sqlite3");
    bool ok = box != nullptr;
    StoredTraining first;
    for (int i = 0; ok && i < kEach; ++i) {
      StoredTraining t = AnsweredSample(1000 + h, i);
      ok = box->Store(t, error) && box->Send(error);
      if (i == 0) first = t;
    }
    // The mark back on a training the server has: sent again, stored once.
    ok = ok && box->Local().StoreUnsent(first, error) && box->Waiting() == 1 && box->Send(error) &&
         box->Waiting() == 0;
    if (!ok) std::fprintf(stderr, "host %d: %s\n", h, error.c_str());
    return ok;
  });
  EXPECT_EQ(failed, 0);
  const std::vector<std::string> keys = Keys();
  EXPECT_EQ(keys.size(), static_cast<size_t>(kHosts * kEach));
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
  EXPECT_EQ(Query(Uri(), "SELECT count(DISTINCT (patient, visit)) FROM trainings"),
            std::vector<std::string>{std::to_string(kHosts * kEach)});
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM schema_version"), std::vector<std::string>{"1"});
  // The answers came with their trainings, once: four entries and eleven places each.
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM answer_entries"),
            std::vector<std::string>{std::to_string(kHosts * kEach * 4)});
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM answer_attempts"),
            std::vector<std::string>{std::to_string(kHosts * kEach * 11)});
}

// The answers through the outbox: sent with their training, read back whole by another
// workstation, and counted on the server as the workstation's own file counts them; the
// patient's erasure on the server takes them too.
TEST_F(PostgresStore, AnswersAreSentWithTheirTrainingAndCountedOnTheServerAsLocally) {
  std::string error;
  auto sender = MakeOutbox("sender.sqlite3");
  auto reader = MakeOutbox("reader.sqlite3");
  ASSERT_NE(sender, nullptr);
  ASSERT_NE(reader, nullptr);
  std::vector<StoredTraining> stored;
  for (int n = 0; n < 3; ++n) {
    StoredTraining t = n == 1 ? Sample(30, n) : AnsweredSample(30, n);
    ASSERT_TRUE(sender->Store(t, error) && sender->Send(error)) << error;
    stored.push_back(t);
  }
  std::vector<std::string> keys;
  keys.reserve(stored.size());
  for (const StoredTraining& t : stored) keys.push_back(t.trainingKey);
  // The reader reads from the server once its send has connected, as a run's start does.
  ASSERT_TRUE(reader->Send(error)) << error;
  AnswersByTraining answers;
  ASSERT_TRUE(reader->ReadAnswers(keys, answers, error)) << error;
  EXPECT_FALSE(reader->LastReadPossiblyIncomplete());
  ASSERT_EQ(answers.size(), 2u);
  ExpectSameAnswers(answers[keys[0]], stored[0].answers);
  ExpectSameAnswers(answers[keys[2]], stored[2].answers);

  AnswerSummaryRows server;
  AnswerSummaryRows local;
  ASSERT_TRUE(reader->ReadAnswerSummary(30, 10, server, error)) << error;
  ASSERT_TRUE(sender->Local().ReadAnswerSummary(30, 10, local, error)) << error;
  ASSERT_EQ(server.trainings.size(), 3u);
  ASSERT_EQ(local.trainings.size(), 3u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(server.trainings[k].trainingKey, local.trainings[k].trainingKey);
    EXPECT_EQ(server.trainings[k].errors, local.trainings[k].errors);
    EXPECT_EQ(server.trainings[k].missed, local.trainings[k].missed);
    EXPECT_EQ(server.trainings[k].repeated, local.trainings[k].repeated);
  }
  EXPECT_EQ(server.missed.size(), local.missed.size());
  std::vector<RepeatCandidate> fromServer;
  std::vector<RepeatCandidate> fromFile;
  ASSERT_TRUE(reader->RepeatCandidates(30, kMaxRepeatTasks, fromServer, error)) << error;
  ASSERT_TRUE(sender->Local().RepeatCandidates(30, kMaxRepeatTasks, fromFile, error)) << error;
  ASSERT_EQ(fromServer.size(), fromFile.size());
  for (size_t k = 0; k < fromFile.size(); ++k) {
    EXPECT_EQ(fromServer[k].taskId, fromFile[k].taskId);
    EXPECT_EQ(fromServer[k].missedIn, fromFile[k].missedIn);
  }
  int serverRows = 0;
  int fileRows = 0;
  ASSERT_TRUE(reader->ForEachAnswerRow(
      30, [&](const AnswerRow&) { return ++serverRows > 0; }, error))
      << error;
  ASSERT_TRUE(sender->Local().ForEachAnswerRow(
      30, [&](const AnswerRow&) { return ++fileRows > 0; }, error))
      << error;
  EXPECT_EQ(serverRows, 24);  // 12 rows for each answered training
  EXPECT_EQ(serverRows, fileRows);

  int erased = 0;
  ASSERT_TRUE(reader->ErasePatient(30, erased, error)) << error;
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM answer_entries"), std::vector<std::string>{"0"});
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM answer_attempts"), std::vector<std::string>{"0"});
}

// A host stores and sends a training every 20 ms while the server is stopped and started
// again; a second host reads its history meanwhile. Nothing is lost, nothing stored twice, and
// the history read during the outage comes from the local file, marked as such.
TEST_F(PostgresStore, ServerStoppedAndStartedAgainMidRunLosesNothing) {
  if (Env("ANALOGIE_TEST_PG_DIR").empty())
    GTEST_SKIP() << "the server cannot be stopped: ANALOGIE_TEST_PG_DIR (its folder for "
                    "tools/pg-test-server.sh) is not set";
  constexpr int kTrainings = 60;
  {
    auto schema = MakeOutbox("schema.sqlite3");
    std::string error;
    ASSERT_TRUE(schema->Send(error)) << error;
  }
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string error;
    auto box = MakeOutbox("running.sqlite3");
    bool ok = box != nullptr;
    int unsent = 0;
    for (int i = 0; ok && i < kTrainings; ++i) {
      StoredTraining t = Sample(77, i);
      ok = box->Store(t, error);
      // Fails while the server is away: the training waits.
      if (!box->Send(error)) ++unsent;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The outage must have come in the middle of the run, or the test showed nothing.
    if (unsent == 0) std::fprintf(stderr, "running host: the server was never away\n");
    ok = ok && unsent > 0;
    // As the minute's timer would, only sooner: until the server has everything.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ok && !box->Send(error) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ok = ok && box->Waiting() == 0;
    if (!ok) std::fprintf(stderr, "running host: %s\n", error.c_str());
    _exit(ok ? 0 : 1);
  }
  auto reader = MakeOutbox("reader.sqlite3");
  ASSERT_NE(reader, nullptr);
  std::string error;
  StoredTraining mine = Sample(77, 1000);
  ASSERT_TRUE(reader->Store(mine, error) && reader->Send(error)) << error;
  // Stopped once some have arrived.
  for (int i = 0; i < 250 && Keys().size() < 10; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(ServerScript("stop"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  StoredTraining during = Sample(77, 1001);
  EXPECT_TRUE(reader->Store(during, error)) << error;
  EXPECT_FALSE(reader->Send(error));
  EXPECT_EQ(reader->Waiting(), 1);
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(reader->History(77, rows, error)) << error;
  EXPECT_TRUE(reader->LastReadPossiblyIncomplete());
  EXPECT_EQ(rows.size(), 2u);  // only this workstation's own
  ASSERT_EQ(ServerScript("start"), 0);

  ASSERT_TRUE(reader->Send(error)) << error;
  EXPECT_EQ(reader->Waiting(), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(reader->History(77, rows, error)) << error;
  EXPECT_FALSE(reader->LastReadPossiblyIncomplete());
  EXPECT_EQ(rows.size(), static_cast<size_t>(kTrainings + 2));
  const std::vector<std::string> keys = Keys();
  EXPECT_EQ(keys.size(), static_cast<size_t>(kTrainings + 2));
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
}

// A workstation's history a page at a time while some of its trainings still wait to be sent:
// each falls where its time puts it among the server's, on every page, and in the chart.
TEST_F(PostgresStore, PagesPutTheTrainingsThatStillWaitAmongTheServersOnes) {
  auto sender = MakeOutbox("sender.sqlite3");
  auto reader = MakeOutbox("reader.sqlite3");
  ASSERT_NE(sender, nullptr);
  ASSERT_NE(reader, nullptr);
  std::string error;
  ASSERT_TRUE(reader->Send(error)) << error;  // connected, nothing to send
  std::vector<int> expected;                  // visits, newest first
  for (int n = 29; n >= 0; --n) expected.push_back(2 * n + 1);
  for (int n = 0; n < 30; ++n) {
    StoredTraining t = ChartSample(61, n);  // stored on day n
    // Three of them stored on the reading workstation and not sent yet; the rest by the other.
    if (n == 5 || n == 17 || n == 29) {
      ASSERT_TRUE(reader->Store(t, error)) << error;
    } else {
      ASSERT_TRUE(sender->Store(t, error)) << error;
    }
  }
  ASSERT_TRUE(sender->Send(error)) << error;
  EXPECT_EQ(reader->Waiting(), 3);
  for (const int64_t offset : {0, 7, 14, 21, 28}) {
    HistoryPage page;
    ASSERT_TRUE(reader->ReadHistoryPage(61, offset, 7, 0, page, error)) << error;
    EXPECT_FALSE(page.possiblyIncomplete);
    EXPECT_EQ(page.total, 30);
    std::vector<int> visits;
    for (const StoredTraining& t : page.rows) visits.push_back(t.visit);
    const auto begin = expected.begin() + offset;
    EXPECT_EQ(visits, std::vector<int>(begin, std::min(begin + 7, expected.end()))) << offset;
  }
  HistoryPage chart;
  ASSERT_TRUE(reader->ReadHistoryPage(61, 0, 0, 5, chart, error)) << error;
  ASSERT_EQ(chart.chart.size(), 5u);
  // The newest five, oldest first, the waiting one (29) among them, with what the chart draws.
  for (int n = 25; n < 30; ++n)
    ExpectSamePoint(chart.chart[static_cast<size_t>(n - 25)], ChartSample(61, n));
  StoredTraining last;
  bool found = false;
  ASSERT_TRUE(reader->LastTraining(61, last, found, error)) << error;
  EXPECT_TRUE(found);
  EXPECT_EQ(last.visit, 59);
}

// A session holding the table locked (a long maintenance job, say) until the test lets go.
class TableLock {
 public:
  explicit TableLock(const std::string& uri) : conn_(PQconnectdb(uri.c_str())) {
    PQclear(PQexec(conn_, "BEGIN"));
    PGresult* locked = PQexec(conn_, "LOCK TABLE trainings IN ACCESS EXCLUSIVE MODE");
    held_ = PQresultStatus(locked) == PGRES_COMMAND_OK;
    PQclear(locked);
  }
  ~TableLock() { Release(); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
  bool Held() const { return held_; }
  void Release() {
    if (conn_ == nullptr) return;
    PQclear(PQexec(conn_, "ROLLBACK"));
    PQfinish(conn_);
    conn_ = nullptr;
  }

 private:
  PGconn* conn_;
  bool held_ = false;
};

// With the table locked, a run without a window is held only as long as the time limits say:
// the training waits in the local file, and the next run sends it.
TEST_F(PostgresStore, ALockedTableHoldsAHeadlessRunOnlyForTheTimeLimits) {
  {
    PostgresResultsStore owner(Uri());
    std::string error;
    ASSERT_TRUE(owner.Connect(error)) << error;
  }
  std::ofstream(dir_ + "/script.txt") << "wait 120000\nkey Esc\nkey Esc\n";
  auto run = [&](const std::string& training) {
    return RunProgram(HostProgram(),
                      {"--headless", "--script", dir_ + "/script.txt", "--start-time",
                       "2026-12-18 10:00:00", "--train", training, "--db", Uri()},
                      {"XDG_DATA_HOME=" + dir_}, 90000);
  };
  TableLock lock(Uri());
  ASSERT_TRUE(lock.Held());
  const ProgramRun locked = run("5,1");
  lock.Release();
  EXPECT_EQ(locked.exitCode, 0) << locked.output;
  EXPECT_NE(locked.output.find("statement timeout"), std::string::npos) << locked.output;
  EXPECT_NE(locked.output.find("1 trening czeka na wysłanie do serwera"), std::string::npos)
      << locked.output;
  const ProgramRun next = run("5,2");
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_EQ(Query(Uri(), "SELECT visit FROM trainings ORDER BY visit"),
            (std::vector<std::string>{"1", "2"}));
}

// The window's side: asking the worker to send returns while the server is still held, the
// link says how long the server has been at it, and the answer comes through the event loop
// once the server lets go.
TEST_F(PostgresStore, TheWindowsLinkNeverWaitsForALockedServer) {
  testkit::ScriptedToolkit kit;
  std::string error;
  {
    PostgresResultsStore owner(Uri());
    ASSERT_TRUE(owner.Connect(error)) << error;
  }
  const std::string file = dir_ + "/window.sqlite3";
  auto local = SqliteResultsStore::Open(file, error);
  auto workerFile = SqliteResultsStore::Open(file, error);
  ASSERT_NE(workerFile, nullptr) << error;
  ServerLink link(std::move(local),
                  std::make_unique<Outbox>(std::move(workerFile),
                                           std::make_unique<PostgresResultsStore>(Uri())),
                  [](std::function<void()> job) { Application->Post(std::move(job)); });
  StoredTraining t = Sample(9, 0);
  ASSERT_TRUE(link.Store(t, error)) << error;
  EXPECT_EQ(link.Waiting(), 1);

  TableLock lock(Uri());
  ASSERT_TRUE(lock.Held());
  int answers = 0;
  bool sent = false;
  link.SendLater([&](bool ok, const std::string&) {
    ++answers;
    sent = ok;
  });
  link.SendLater([&](bool, const std::string&) { ++answers; });  // joins the one waiting
  // Back at once, with the server still holding the table: nothing has been answered.
  Application->ProcessMessages();
  EXPECT_EQ(answers, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (link.BusyForMs() < 1000 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_GE(link.BusyForMs(), 1000);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(SlowServerLine(static_cast<int>(link.BusyForMs() / 1000), link.Waiting())
                .rfind("Serwer odpowiada powoli (od 1 s); 1 trening czeka", 0),
            0u);
  lock.Release();
  while (answers == 0 && std::chrono::steady_clock::now() < until) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(answers, 2);
  EXPECT_TRUE(sent);
  EXPECT_EQ(link.Waiting(), 0);
  EXPECT_EQ(link.BusyForMs(), 0);
  // The history from the server, through the worker too.
  bool read = false;
  link.ReadHistoryPageLater(9, 0, 10, 0, [&](bool ok, HistoryPage& page, const std::string&) {
    read = ok && page.total == 1 && !page.possiblyIncomplete;
  });
  for (int i = 0; i < 3000 && !read; ++i) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(read);
}

// The window's link counts the patients and erases one on its worker: the server's counts with
// what waits here added (a training whose reply was lost, so that the server has it and its
// mark stays here, counted once), and the erasure takes the server's rows and this
// workstation's, the waiting one included, leaving the other patient as it was.
TEST_F(PostgresStore, TheWindowsLinkCountsAndErasesPatientsOnItsWorker) {
  testkit::ScriptedToolkit kit;
  std::string error;
  PostgresResultsStore owner(Uri());
  ASSERT_TRUE(owner.Connect(error)) << error;
  for (const auto& [patient, n] : {std::pair{5, 0}, std::pair{5, 1}, std::pair{6, 0}}) {
    StoredTraining t = Sample(patient, n);
    ASSERT_TRUE(owner.Store(t, error)) << error;
  }
  const std::string file = dir_ + "/window.sqlite3";
  auto local = SqliteResultsStore::Open(file, error);
  auto workerFile = SqliteResultsStore::Open(file, error);
  ASSERT_NE(workerFile, nullptr) << error;
  ServerLink link(std::move(local),
                  std::make_unique<Outbox>(std::move(workerFile),
                                           std::make_unique<PostgresResultsStore>(Uri())),
                  [](std::function<void()> job) { Application->Post(std::move(job)); });
  auto waitFor = [](const bool& answered) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!answered && std::chrono::steady_clock::now() < until) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return answered;
  };
  bool sent = false;
  link.SendLater([&](bool, const std::string&) { sent = true; });
  ASSERT_TRUE(waitFor(sent));
  StoredTraining waiting = Sample(5, 7);
  ASSERT_TRUE(link.Store(waiting, error)) << error;
  StoredTraining lost = Sample(6, 8);
  lost.trainingKey = "reply-lost";
  StoredTraining onServer = lost;
  ASSERT_TRUE(owner.Store(onServer, error)) << error;
  ASSERT_TRUE(link.Local().StoreUnsent(lost, error)) << error;

  bool counted = false;
  std::vector<PatientSummary> patients;
  bool incomplete = true;
  link.RecentPatientsLater(
      [&](bool ok, std::vector<PatientSummary>& read, bool possiblyIncomplete, const std::string&) {
        counted = ok;
        patients = read;
        incomplete = possiblyIncomplete;
      });
  ASSERT_TRUE(waitFor(counted));
  EXPECT_FALSE(incomplete);
  ASSERT_NE(FindPatient(patients, 5), nullptr);
  EXPECT_EQ(FindPatient(patients, 5)->trainings, 3);
  ASSERT_NE(FindPatient(patients, 6), nullptr);
  EXPECT_EQ(FindPatient(patients, 6)->trainings, 2);

  bool erasedOk = false;
  bool answered = false;
  int erased = 0;
  link.ErasePatientLater(5, [&](bool ok, int count, const std::string& why) {
    erasedOk = ok;
    erased = count;
    error = why;
    answered = true;
  });
  ASSERT_TRUE(waitFor(answered));
  ASSERT_TRUE(erasedOk) << error;
  EXPECT_EQ(erased, 3);
  EXPECT_TRUE(Query(Uri(), "SELECT id FROM trainings WHERE patient = 5").empty());
  EXPECT_EQ(Query(Uri(), "SELECT id FROM trainings WHERE patient = 6").size(), 2u);
  std::vector<StoredTraining> kept;
  ASSERT_TRUE(link.Local().History(5, kept, error)) << error;
  EXPECT_TRUE(kept.empty());
}

// The host program with users the administrator gave too little: the message names what is
// missing and the training stays in the local file, marked, until the right is granted.
TEST_F(PostgresStore, UserWithoutTheRightsGetsTheMissingRightNamedAndTheTrainingIsKept) {
  {
    PostgresResultsStore owner(Uri());
    std::string error;
    ASSERT_TRUE(owner.Connect(error)) << error;
  }
  const std::string reader = Role("reader");
  Query(Uri(), "GRANT SELECT ON trainings, schema_version TO " + reader);
  std::ofstream(dir_ + "/script.txt") << "wait 120000\nkey Esc\nkey Esc\n";
  auto run = [&](const std::string& user, const std::string& training) {
    return RunProgram(HostProgram(),
                      {"--headless", "--script", dir_ + "/script.txt", "--start-time",
                       "2026-12-18 10:00:00", "--train", training, "--db", Uri(user)},
                      {"XDG_DATA_HOME=" + dir_});
  };
  auto waiting = [&] {
    std::string error;
    auto local = SqliteResultsStore::Open(dir_ + "/analogie-host/results.sqlite3", error);
    EXPECT_NE(local, nullptr) << error;
    return local != nullptr ? local->UnsentCount() : -1;
  };

  ProgramRun refused = run(reader, "5,1");
  EXPECT_EQ(refused.exitCode, 0) << refused.output;
  EXPECT_NE(refused.output.find("the user " + reader + " may not add trainings"), std::string::npos)
      << refused.output;
  EXPECT_NE(refused.output.find("missing: INSERT on the tables trainings, answer_entries, "
                                "answer_tasks and answer_attempts"),
            std::string::npos);
  EXPECT_NE(refused.output.find("1 trening czeka na wysłanie do serwera"), std::string::npos);
  EXPECT_EQ(waiting(), 1);
  EXPECT_TRUE(Keys().empty());

  // Granted: the next start sends the kept one, and the new one after its training.
  Query(Uri(),
        "GRANT INSERT ON trainings, answer_entries, answer_tasks, answer_attempts TO " + reader);
  ProgramRun granted = run(reader, "5,2");
  EXPECT_EQ(granted.exitCode, 0) << granted.output;
  EXPECT_EQ(granted.output.find("may not"), std::string::npos) << granted.output;
  EXPECT_EQ(waiting(), 0);
  EXPECT_EQ(Query(Uri(), "SELECT visit FROM trainings ORDER BY visit"),
            (std::vector<std::string>{"1", "2"}));

  // A database without the tables, and a user who may not create them.
  Query(Uri(),
        "DROP TABLE answer_attempts, answer_tasks, answer_entries, trainings, schema_version,"
        " host_notes");
  const std::string plain = Role("plain");
  ProgramRun empty = run(plain, "5,3");
  EXPECT_EQ(empty.exitCode, 0) << empty.output;
  EXPECT_NE(empty.output.find("the user " + plain + " may not create the results tables"),
            std::string::npos)
      << empty.output;
  EXPECT_NE(empty.output.find("missing: CREATE on the database's schema"), std::string::npos);
  EXPECT_EQ(waiting(), 1);
}

// A server of the schema before the category and the task set were kept (and before the index of
// the history's pages and the answers): the owner's first connection brings it up to date, the
// old row reads back with them unknown and without answers, and a workstation's role that could
// add trainings before adds them with their answers after, nothing more granted.
TEST_F(PostgresStore, AServerOfTheThirdSchemaIsBroughtUpToDate) {
  std::string error;
  {
    PostgresResultsStore store(Uri());
    ASSERT_TRUE(store.Connect(error)) << error;
  }
  Query(Uri(), "DROP TABLE answer_attempts, answer_tasks, answer_entries");
  Query(Uri(),
        "ALTER TABLE trainings DROP COLUMN category, DROP COLUMN set_kind, DROP COLUMN set_file,"
        " DROP COLUMN set_digest, DROP COLUMN material_levels, DROP COLUMN host_choices");
  Query(Uri(), "DROP INDEX trainings_patient_stored");
  Query(Uri(), "UPDATE schema_version SET version = 3");
  Query(Uri(),
        "INSERT INTO trainings (training_key, patient, visit, start_stamp, work_time, pause_time,"
        " level_start, level_stop, correct, incorrect, total, time_exceeded, pauses,"
        " sound_repeats, retries, score, reaction_min, reaction_max, reaction_avg, percent,"
        " user_break, script_text, props_text, module_name, stored_at) VALUES ('old', 3, 1,"
        " 46000.5, 0.01, 0, 2, 3, 4, 1, 5, 0, 0, 0, 1, 40.5, 1.5, 4.5, 2.5, 99, 0, '', '',"
        " 'Quendilorovex', 46000.6)");
  const std::string room = Role("room");
  Query(Uri(), "GRANT SELECT, INSERT ON trainings TO " + room);
  Query(Uri(), "GRANT SELECT ON schema_version TO " + room);
  PostgresResultsStore store(Uri());
  ASSERT_TRUE(store.Connect(error)) << error;
  EXPECT_EQ(Query(Uri(), "SELECT version FROM schema_version"),
            std::vector<std::string>{std::to_string(PostgresResultsStore::kSchemaVersion)});
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store.History(3, rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].category, "");
  EXPECT_EQ(rows[0].setKind, "");
  EXPECT_EQ(rows[0].materialLevels, 0);
  EXPECT_EQ(rows[0].correct, 4);
  EXPECT_EQ(rows[0].hostChoices, "");
  AnswersByTraining answers;
  ASSERT_TRUE(store.ReadAnswers({"old"}, answers, error)) << error;
  EXPECT_TRUE(answers.empty());

  PostgresResultsStore workstation(Uri(room));
  ASSERT_TRUE(workstation.Connect(error)) << error;
  StoredTraining t = AnsweredSample(3, 1);
  ASSERT_TRUE(workstation.Store(t, error)) << error;
  ASSERT_TRUE(workstation.ReadAnswers({t.trainingKey}, answers, error)) << error;
  ExpectSameAnswers(answers[t.trainingKey], t.answers);
}

// A patient's data on request from a workstation of the clinic: the workstations' role may not
// erase, and is told which right it lacks, nothing going; with DELETE granted the export and
// the erasure run, the training still waiting in the workstation's outbox goes too and is never
// sent back, and the other patient's rows are unchanged.
TEST_F(PostgresStore, PatientExportedAndErasedOnTheServerOnlyWithTheRight) {
  std::string error;
  AnswersByTraining answers;
  {
    PostgresResultsStore owner(Uri());
    ASSERT_TRUE(owner.Connect(error)) << error;
    for (int i = 0; i < 3; ++i) {
      StoredTraining t = AnsweredSample(5, i);
      ASSERT_TRUE(owner.Store(t, error)) << error;
      answers[t.trainingKey] = t.answers;
      StoredTraining other = Sample(6, i);
      ASSERT_TRUE(owner.Store(other, error)) << error;
    }
  }
  const std::string room = Role("room");
  Query(Uri(),
        "GRANT SELECT, INSERT ON trainings, answer_entries, answer_tasks, answer_attempts"
        " TO " +
            room);
  Query(Uri(), "GRANT SELECT ON schema_version TO " + room);
  // One more training of patient 5 waits in the workstation's own file.
  {
    auto local = SqliteResultsStore::Open(dir_ + "/analogie-host/results.sqlite3", error);
    ASSERT_NE(local, nullptr) << error;
    StoredTraining waiting = Sample(5, 9);
    ASSERT_TRUE(local->StoreUnsent(waiting, error)) << error;
  }
  auto rows = [&](int32_t patient) {
    return Query(Uri(), "SELECT t::text FROM trainings t WHERE patient = " +
                            std::to_string(patient) + " ORDER BY id");
  };
  // The start of the run sends the waiting training: four of patient 5 on the server.
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + dir_};
  ProgramRun refused = RunProgram(HostProgram(), {"--db", Uri(room), "--erase-patient", "5"}, env);
  EXPECT_EQ(refused.exitCode, 1) << refused.output;
  EXPECT_NE(refused.output.find("the user " + room + " may not erase trainings"), std::string::npos)
      << refused.output;
  EXPECT_NE(refused.output.find("missing: DELETE on the table trainings"), std::string::npos);
  EXPECT_EQ(rows(5).size(), 4u);
  EXPECT_EQ(rows(6).size(), 3u);

  Query(Uri(), "GRANT DELETE ON trainings TO " + room);
  ExpectPatientExportedAndErased(Uri(room), dir_, 5, 6, rows, answers);
  EXPECT_EQ(Query(Uri(), "SELECT count(*) FROM answer_entries"), std::vector<std::string>{"0"});
  auto local = SqliteResultsStore::Open(dir_ + "/analogie-host/results.sqlite3", error);
  ASSERT_NE(local, nullptr) << error;
  std::vector<StoredTraining> kept;
  ASSERT_TRUE(local->History(5, kept, error)) << error;
  EXPECT_TRUE(kept.empty());
  EXPECT_EQ(local->UnsentCount(), 0);
}

TEST(PostgresAddress, APasswordInTheAddressIsRefusedAndNeverRepeated) {
  struct Case {
    std::string uri;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"postgresql://anna@db.poradnia.local:5433/wyniki?sslmode=verify-full", true},
      {"postgres://anna@db.poradnia.local/wyniki", true},
      {"postgresql://anna:tajne-haslo@db.poradnia.local/wyniki", false},
      {"postgresql://anna@db.poradnia.local/wyniki?sslmode=require&password=tajne-haslo", false},
      {"postgresql://anna@db.poradnia.local/wyniki?pass%77ord=tajne-haslo", false},
      // Unreadable, and the message about it must not repeat the password either.
      {"postgresql://anna:tajne-haslo@[::1/wyniki", false},
      {"postgresql://anna@db.poradnia.local/wyniki?password=tajne-haslo&x=%zz", false},
      // The separator itself percent-encoded: libpq refuses the parameter and quotes it whole.
      {"postgresql://anna@db.poradnia.local/wyniki?password%3Dtajne-haslo", false},
      {"postgresql://anna@db.poradnia.local/wyniki?sslmode=require&password%3dtajne-haslo=x",
       false},
      // A second address or a keyword string as the database's name: libpq takes it for a
      // plain name and repeats it when the server has no such database.
      {"postgresql://anna@db.poradnia.local/wyniki?dbname=postgresql://anna:tajne-haslo@db2/w",
       false},
      {"postgresql://anna@db.poradnia.local/wyniki?dbname=host%3Ddb2%20password%3Dtajne-haslo",
       false},
      {"postgresql://anna@db.poradnia.local/wyniki?dbname=wyniki2", true},
      {"postgresql://anna@db.poradnia.local/host=db2%20password=tajne-haslo", false},
      // libpq ends the user part at the first "@" before a "/", a "?" or "#" on the way being
      // part of the password.
      {"postgresql://anna:tajne?haslo@db.poradnia.local/wyniki", false},
      {"postgresql://anna@db.poradnia.local/wyniki?dbname=postgresql://anna:tajne-haslo?x@db2",
       false},
      // A host in brackets runs to its "]", a "/" in it included: the path, and the second
      // address in it, come after it (the address fuzzer's third finding).
      {"postgresql://anna@[::1/x]:5433/postgresql://anna:tajne-haslo@db2/w", false},
      {"postgresql://anna@[::1?password=x]:5433,db2:5434/wyniki", true},
      // The scheme in any letter case is still an address, never a file name.
      {"POSTGRESQL://anna:tajne-haslo@db.poradnia.local/wyniki", false},
      {"Postgres://anna@db.poradnia.local/wyniki", true},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_TRUE(server_address::IsAddress(c.uri)) << c.uri;
    EXPECT_EQ(PostgresResultsStore::CheckAddress(c.uri, error), c.accepted) << c.uri;
    // The option parsing refuses the same addresses without the client library.
    EXPECT_EQ(server_address::CheckAddress(c.uri, error), c.accepted) << c.uri;
    EXPECT_EQ(error.find("tajne"), std::string::npos) << error;
    EXPECT_EQ(PostgresResultsStore::Shown(c.uri).find("tajne"), std::string::npos) << c.uri;
  }
  EXPECT_EQ(PostgresResultsStore::Shown("postgresql://anna:tajne@h/d?sslmode=require&password=x"),
            "postgresql://anna:***@h/d?sslmode=require&password=***");
  // The program refuses it before anything runs, and says nothing of the password.
  const std::string dir = FreshFolder("pg-password");
  ProgramRun run = RunProgram(
      HostProgram(),
      {"--db", "postgresql://anna:tajne-haslo@127.0.0.1/wyniki", "--export-csv", dir + "/x.csv"},
      {"XDG_DATA_HOME=" + dir});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("~/.pgpass"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("tajne"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir + "/x.csv"));
  // Upper case in the scheme: refused as well, and no folder named after the address is made
  // (a relative --db is a file in the current folder).
  const std::string shouted = "POSTGRESQL://anna:tajne-haslo@127.0.0.1/wyniki";
  run = RunProgram(HostProgram(), {"--db", shouted, "--export-csv", dir + "/y.csv"},
                   {"XDG_DATA_HOME=" + dir});
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(run.output.find("tajne"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists("POSTGRESQL:"));
  std::filesystem::remove_all("POSTGRESQL:");
  std::filesystem::remove_all(dir);
}

TEST(Outbox, TheWaitingLineTakesThePolishPluralForms) {
  const std::vector<std::pair<int, std::string>> cases = {
      {0, ""},
      {1, "1 trening czeka na wysłanie do serwera"},
      {2, "2 treningi czekają na wysłanie do serwera"},
      {4, "4 treningi czekają na wysłanie do serwera"},
      {5, "5 treningów czeka na wysłanie do serwera"},
      {12, "12 treningów czeka na wysłanie do serwera"},
      {14, "14 treningów czeka na wysłanie do serwera"},
      {21, "21 treningów czeka na wysłanie do serwera"},
      {22, "22 treningi czekają na wysłanie do serwera"},
      {112, "112 treningów czeka na wysłanie do serwera"},
      {124, "124 treningi czekają na wysłanie do serwera"},
  };
  for (const auto& [n, line] : cases) EXPECT_EQ(WaitingLine(n), line) << n;
}

}  // namespace

// A home plan that names the clinic's server: the patient's computer keeps each home training in
// its own file first and sends it to the server through the outbox, with the plan's mark.
TEST_F(PostgresStore, AHomePlanThatNamesTheServerSendsItsHomeTrainingsThere) {
  const std::vector<std::string> env = {"XDG_DATA_HOME=" + dir_, "HOME=" + dir_};
  const std::string plan = dir_ + "/plan.analogie-plan";
  ProgramRun made =
      RunProgram(HostProgram(),
                 {"--db", dir_ + "/therapist.sqlite3", "--plan-export", plan, "--patient", "7",
                  "--from", "2026-03-02", "--to", "2026-03-15", "--plan-server", Uri()},
                 env);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::ofstream(dir_ + "/short.txt")
      << "wait 500\nclick 512 432\nwait 120000\nkey Esc\nkey Esc\nwait 1000\n";
  ProgramRun trained =
      RunProgram(HostProgram(),
                 {"--headless", "--script", dir_ + "/short.txt", "--db", dir_ + "/patient.sqlite3",
                  "--screen", "1024x768", "--start-time", "2026-03-03 10:00:00", "--plan", plan},
                 env);
  ASSERT_EQ(trained.exitCode, 0) << trained.output;
  const std::vector<std::string> marks =
      Query(Uri(), "SELECT host_choices FROM trainings WHERE patient = 7");
  ASSERT_EQ(marks.size(), 1u) << trained.output;
  EXPECT_NE(marks[0].find("\"home\""), std::string::npos) << marks[0];
  std::string error;
  auto local = SqliteResultsStore::Open(dir_ + "/patient.sqlite3", error);
  ASSERT_NE(local, nullptr) << error;
  std::vector<StoredTraining> kept;
  ASSERT_TRUE(local->History(7, kept, error)) << error;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(local->UnsentCount(), 0);
}
