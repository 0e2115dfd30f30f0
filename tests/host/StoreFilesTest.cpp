// The files the workstation keeps and writes, under what other users and other programs may do
// to them: a database reached through symbolic links, a database that is a FIFO or a folder,
// modes under any umask, a link planted where the export writes, an old results file that is
// a FIFO or repeats a line, and a database on a medium that cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HostTestSupport.h"
#include "ResultsFile.h"
#include "SampleTrainings.h"
#include "export/CsvExport.h"
#include "export/PdfReport.h"
#include "store/JsonlImport.h"
#include "store/Spool.h"
#include "store/SqliteResultsStore.h"

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the process's umask for the scope of one test and puts the old one back.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(umask(mask)) {}
  ~Umask() { umask(old_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t old_;
};

TEST(StoreFiles, ADatabaseThroughSymbolicLinksOpensAndWhatCannotBeOpenedIsNamed) {
  const std::string dir = FreshFolder("store-links");
  // The home folder and the data folder each reached through a link, as on many systems.
  fs::create_directories(dir + "/disk/home/data");
  fs::create_directory_symlink(dir + "/disk/home", dir + "/home");
  fs::create_directory_symlink(dir + "/home/data", dir + "/home/share");
  const std::string linked = dir + "/home/share/analogie-host/results.sqlite3";
  std::string error;
  {
    auto store = SqliteResultsStore::Open(linked, error);
    ASSERT_NE(store, nullptr) << error;
    StoredTraining t = Sample(3, 0);
    ASSERT_TRUE(store->Store(t, error)) << error;
  }
  auto again = SqliteResultsStore::Open(linked, error);
  ASSERT_NE(again, nullptr) << error;
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(again->History(3, rows, error)) << error;
  EXPECT_EQ(rows.size(), 1u);
  EXPECT_TRUE(fs::is_regular_file(dir + "/disk/home/data/analogie-host/results.sqlite3"));

  ASSERT_EQ(mkfifo((dir + "/fifo.sqlite3").c_str(), 0600), 0);
  fs::create_directory(dir + "/folder.sqlite3");
  fs::create_symlink(dir + "/nowhere/x.sqlite3", dir + "/dangling.sqlite3");
  struct Case {
    std::string file;
    std::string cause;
  };
  const Case cases[] = {
      {"fifo.sqlite3", "not a regular file (a FIFO)"},
      {"folder.sqlite3", "not a regular file (a folder)"},
      {"dangling.sqlite3", "a symbolic link to a file that does not exist"},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.file;
    EXPECT_EQ(SqliteResultsStore::Open(path, error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.cause), std::string::npos) << error;
  }
  // A new database is not created at the other end of a link.
  EXPECT_FALSE(fs::exists(dir + "/nowhere"));
  fs::remove_all(dir);
}

TEST(StoreFiles, EveryFileAndFolderTheProgramCreatesIsTheOwnersWhateverTheUmask) {
  const Umask open(0);
  const std::string dir = FreshFolder("store-modes");
  std::string error;
  ASSERT_NE(SqliteResultsStore::Open(dir + "/a/b/results.sqlite3", error), nullptr) << error;
  ASSERT_TRUE(AppendResultsLine(dir + "/c/d/results.jsonl", "{}", error)) << error;
  ASSERT_TRUE(WriteWholeFile(dir + "/out.csv", "x;y\r\n", error)) << error;
  ASSERT_TRUE(WritePdfReport(dir + "/r.pdf", 3, {Sample(3, 0)}, {}, {}, error)) << error;
  for (const char* folder : {"a", "a/b", "c", "c/d"})
    EXPECT_EQ(ModeOf(dir + "/" + folder), 0700u) << folder;
  for (const char* file : {"a/b/results.sqlite3", "c/d/results.jsonl", "out.csv", "r.pdf"})
    EXPECT_EQ(ModeOf(dir + "/" + file), 0600u) << file;

  // The program, started with the same umask, and what it writes through other libraries.
  std::ofstream(dir + "/script.txt") << "wait 3000\nkey Esc\nkey Esc\n";
  const ProgramRun run = RunProgram(HostProgram(),
                                    {"--headless", "--script", dir + "/script.txt", "--train",
                                     "1,1", "--db", dir + "/e/f/results.sqlite3", "--results-json",
                                     dir + "/out.jsonl", "--screenshots", dir + "/shots"},
                                    {"XDG_DATA_HOME=" + dir});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* folder : {"e", "e/f", "shots"})
    EXPECT_EQ(ModeOf(dir + "/" + folder), 0700u) << folder;
  for (const char* file : {"e/f/results.sqlite3", "out.jsonl", "shots/host.png"})
    EXPECT_EQ(ModeOf(dir + "/" + file), 0600u) << file;
  fs::remove_all(dir);
}

// Another user of a shared folder plants links where the export's temporary files would be:
// the files they point at stay as they were, and the exports are written as files of their own.
TEST(StoreFiles, AnExportFollowsNoLinkPlantedInItsFolder) {
  const std::string dir = FreshFolder("store-planted");
  const std::string victim = dir + "/victim.txt";
  std::ofstream(victim) << "the user's own file\n";
  for (const char* name : {"out.csv", "r.pdf"}) {
    const std::string planted = dir + "/" + name + ".tmp-" + std::to_string(getpid());
    fs::create_symlink(victim, planted);
  }
  std::string error;
  ASSERT_TRUE(WriteWholeFile(dir + "/out.csv", "x;y\r\n", error)) << error;
  ASSERT_TRUE(WritePdfReport(dir + "/r.pdf", 3, {Sample(3, 0)}, {}, {}, error)) << error;
  EXPECT_TRUE(ReadFile(victim) == "the user's own file\n") << "the planted link was followed";
  for (const char* name : {"out.csv", "r.pdf"}) {
    EXPECT_FALSE(fs::is_symlink(dir + "/" + name)) << name;
    EXPECT_TRUE(fs::is_regular_file(dir + "/" + name)) << name;
  }
  EXPECT_EQ(ReadFile(dir + "/out.csv"), "x;y\r\n");
  // Nothing of the export's own is left beside them, also when it fails.
  EXPECT_FALSE(WritePdfReport(dir + "/r.pdf", 3, std::vector<StoredTraining>(), {}, {}, error));
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    files += entry.path().filename() != "" ? 1 : 0;
  EXPECT_EQ(files, 5u);  // the victim, the two planted links, the two exports
  fs::remove_all(dir);
}

TEST(JsonlImport, AFifoIsRefusedAtOnceAndARepeatedLineCountsOnce) {
  const std::string dir = FreshFolder("import-fifo");
  const std::string fifo = dir + "/results.jsonl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A writer holds the FIFO open, so that a reader waiting on it would wait for ever; closing it
  // ends such a reader, so the test ends either way.
  const int writer = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  std::string error;
  auto store = SqliteResultsStore::Open(dir + "/r.sqlite3", error);
  ASSERT_NE(store, nullptr) << error;
  auto import = std::async(std::launch::async, [&] {
    JsonlImportReport report;
    std::string why;
    const bool ok = ImportResultsLines(fifo, "Quendilorovex", 46100.0, *store, report, why);
    return std::make_pair(ok, why);
  });
  const bool ended = import.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  close(writer);
  const auto [ok, why] = import.get();
  EXPECT_TRUE(ended) << "the import waited on the FIFO";
  EXPECT_FALSE(ok);
  EXPECT_NE(why.find("not a regular file (a FIFO)"), std::string::npos) << why;

  const std::string line =
      R"({"startStamp":46000.5,"hostParam1":12,"hostParam2":1,"levelStart":2,"levelStop":3})";
  std::ofstream(dir + "/twice.jsonl") << line << "\n" << line << "\n";
  JsonlImportReport report;
  ASSERT_TRUE(
      ImportResultsLines(dir + "/twice.jsonl", "Quendilorovex", 46100.0, *store, report, error))
      << error;
  EXPECT_EQ(report.stored, 1);
  EXPECT_EQ(report.repeated, 1);
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->All(rows, error)) << error;
  EXPECT_EQ(rows.size(), 1u);
  fs::remove_all(dir);
}

// The spool beside a database that could not take a training: every field comes back, nothing
// leaves it before the store has it, and a damaged line stays and is named.
TEST(Spool, KeepsEveryTrainingUntilTheStoreTakesIt) {
  const std::string dir = FreshFolder("spool");
  const std::string db = dir + "/results.sqlite3";
  const std::string spool = SpoolPath(db);
  StoredTraining first = Sample(4, 0);
  StoredTraining second = Sample(4, 1);
  first.trainingKey = "key-first";
  second.trainingKey = "key-second";
  std::string error;
  ASSERT_TRUE(SpoolTraining(spool, first, error)) << error;
  std::ofstream(spool, std::ios::app) << "{\"patient\":4, cut off\n";
  ASSERT_TRUE(SpoolTraining(spool, second, error)) << error;
  EXPECT_EQ(ModeOf(spool), 0600u);
  EXPECT_EQ(SpooledCount(spool), 3);

  SqliteResultsStore::SetBusyTimeout(50);
  auto store = SqliteResultsStore::Open(db, error);
  ASSERT_NE(store, nullptr) << error;
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  SpoolReport locked;
  EXPECT_FALSE(DrainSpool(spool, *store, locked, error));
  EXPECT_NE(error.find("database is locked"), std::string::npos) << error;
  EXPECT_EQ(SpooledCount(spool), 3);
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  SpoolReport report;
  ASSERT_TRUE(DrainSpool(spool, *store, report, error)) << error;
  EXPECT_EQ(report.stored, 2);
  ASSERT_EQ(report.damaged.size(), 1u);
  EXPECT_EQ(report.damaged[0].rfind("line 2: ", 0), 0u) << report.damaged[0];
  std::vector<StoredTraining> rows;
  ASSERT_TRUE(store->History(4, rows, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  first.id = rows[0].id;
  second.id = rows[1].id;
  ExpectSame(rows[0], first);
  ExpectSame(rows[1], second);
  EXPECT_EQ(SpooledCount(spool), 1);  // the damaged line
  SpoolReport again;
  ASSERT_TRUE(DrainSpool(spool, *store, again, error)) << error;
  EXPECT_EQ(again.stored, 0);
  store.reset();
  SqliteResultsStore::SetBusyTimeout(SqliteResultsStore::kBusyTimeoutMs);
  fs::remove_all(dir);
}

// A store that only counts how it is asked to store.
class CountingStore : public ResultsStore {
 public:
  bool Store(StoredTraining&, std::string&) override {
    ++single;
    return true;
  }
  bool StoreBatch(std::vector<StoredTraining>& trainings, std::string&) override {
    batches.push_back(trainings.size());
    return true;
  }
  bool History(int32_t, std::vector<StoredTraining>&, std::string&) override { return true; }
  bool All(std::vector<StoredTraining>&, std::string&) override { return true; }
  bool Patients(std::vector<int32_t>&, std::string&) override { return true; }
  int single = 0;
  std::vector<size_t> batches;
};

// A store that keeps the keys of what it is given, from any thread.
class KeyStore : public ResultsStore {
 public:
  bool Store(StoredTraining& training, std::string&) override {
    const std::lock_guard<std::mutex> lock(mutex);
    keys.insert(training.trainingKey);
    return true;
  }
  bool History(int32_t, std::vector<StoredTraining>&, std::string&) override { return true; }
  bool All(std::vector<StoredTraining>&, std::string&) override { return true; }
  bool Patients(std::vector<int32_t>&, std::string&) override { return true; }
  std::mutex mutex;
  std::set<std::string> keys;
};

// A patient's trainings taken out of the spool (an erasure) while another run stores what
// waits there: the spool is replaced whole, and a run that waited for its lock meanwhile reads
// the new file, never the old one. So no training is both taken out and stored, every other
// one is stored, and lines appended meanwhile land in the file that has the name.
TEST(Spool, APatientsTrainingsTakenOutWhileAnotherRunStoresTheRestAreNeverStored) {
  const std::string dir = FreshFolder("spool-erase");
  const std::string spool = SpoolPath(dir + "/results.sqlite3");
  auto add = [&spool](int32_t patient, int n) {
    StoredTraining t = Sample(patient, n);
    t.trainingKey = std::to_string(patient) + "-" + std::to_string(n);
    std::string error;
    EXPECT_TRUE(SpoolTraining(spool, t, error)) << error;
  };
  KeyStore store;
  std::atomic<bool> done{false};
  std::thread drainer([&] {
    while (!done) {
      SpoolReport report;
      std::string error;
      EXPECT_TRUE(DrainSpool(spool, store, report, error)) << error;
    }
  });
  std::set<std::string> taken;
  constexpr int kRounds = 300;
  for (int n = 0; n < kRounds; ++n) {
    add(5, n);
    add(6, n);
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(TakeSpooledPatient(spool, 5, lines, error)) << error;
    for (const std::string& line : lines) {
      StoredTraining t;
      ASSERT_TRUE(FromSpoolLine(line, t, error)) << error;
      EXPECT_EQ(t.patient, 5);
      taken.insert(t.trainingKey);
    }
  }
  done = true;
  drainer.join();
  // Under load the drainer may have stored every training before it could be taken out; one
  // more round with nobody draining takes one out for certain, so the taking is always seen.
  add(5, kRounds);
  {
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(TakeSpooledPatient(spool, 5, lines, error)) << error;
    ASSERT_EQ(lines.size(), 1u);
    StoredTraining t;
    ASSERT_TRUE(FromSpoolLine(lines.front(), t, error)) << error;
    EXPECT_EQ(t.trainingKey, "5-" + std::to_string(kRounds));
    taken.insert(t.trainingKey);
  }
  SpoolReport report;
  std::string error;
  ASSERT_TRUE(DrainSpool(spool, store, report, error)) << error;
  EXPECT_EQ(SpooledCount(spool), 0);
  EXPECT_EQ(store.keys.count("5-" + std::to_string(kRounds)), 0u);
  for (int n = 0; n < kRounds; ++n) {
    const std::string five = "5-" + std::to_string(n);
    // Each of patient 5's trainings was either stored before it was taken out, or taken out.
    EXPECT_NE(taken.count(five) == 1, store.keys.count(five) == 1) << five;
    EXPECT_EQ(store.keys.count("6-" + std::to_string(n)), 1u) << n;
  }
  EXPECT_EQ(ModeOf(spool), 0600u);
  fs::remove_all(dir);
}

TEST(JsonlImport, StoresTenThousandLinesToATransaction) {
  const std::string dir = FreshFolder("import-batches");
  {
    std::ofstream out(dir + "/results.jsonl");
    for (int i = 0; i < 25000; ++i)
      out << R"({"startStamp":46000.5,"hostParam1":12,"hostParam2":)" << i << "}\n";
  }
  CountingStore store;
  JsonlImportReport report;
  std::string error;
  ASSERT_TRUE(
      ImportResultsLines(dir + "/results.jsonl", "Quendilorovex", 46100.0, store, report, error));
  EXPECT_EQ(report.stored, 25000);
  EXPECT_EQ(store.single, 0);
  EXPECT_EQ(store.batches, (std::vector<size_t>{10000, 10000, 5000}));
  fs::remove_all(dir);
}

// Runs `body` in a child process that sees `folder` mounted read-only (a mount namespace of its
// own, as root or through a user namespace); false when the system allows neither.
bool InReadOnlyMount(const std::string& folder, const std::function<int()>& body, int& code) {
  const pid_t pid = fork();
  if (pid == 0) {
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWNS) != 0) {
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(200);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(200);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return code != 200;
}

// (An erasure on it is refused with the cause, for it must write.)
TEST(StoreFiles, ADatabaseOnAMediumThatCannotBeWrittenIsStillExported) {
  const std::string dir = FreshFolder("store-readonly");
  const std::string medium = dir + "/medium";
  fs::create_directory(medium);
  std::string error;
  {
    auto store = SqliteResultsStore::Open(medium + "/results.sqlite3", error);
    ASSERT_NE(store, nullptr) << error;
    for (int n = 0; n < 3; ++n) {
      StoredTraining t = Sample(8, n);
      ASSERT_TRUE(store->Store(t, error)) << error;
    }
  }
  int code = 0;
  const bool mounted = InReadOnlyMount(
      medium,
      [&] {
        const ProgramRun run = RunProgram(HostProgram(),
                                          {"--db", medium + "/results.sqlite3", "--export-csv",
                                           dir + "/out.csv", "--patient", "8"},
                                          {"XDG_DATA_HOME=" + dir});
        if (run.exitCode != 0) std::fprintf(stderr, "%s\n", run.output.c_str());
        // An erasure must write: it is refused at the opening, naming why.
        const ProgramRun erase =
            RunProgram(HostProgram(), {"--db", medium + "/results.sqlite3", "--erase-patient", "8"},
                       {"XDG_DATA_HOME=" + dir});
        const bool refused =
            erase.exitCode == 1 &&
            erase.output.find("for writing: Read-only file system") != std::string::npos;
        if (!refused) std::fprintf(stderr, "the erasure: %s\n", erase.output.c_str());
        return run.exitCode != 0 ? run.exitCode : refused ? 0 : 1;
      },
      code);
  if (!mounted) {
    fs::remove_all(dir);
    GTEST_SKIP() << "this system lets the test mount nothing read-only";
  }
  EXPECT_EQ(code, 0);
  const std::string csv = ReadFile(dir + "/out.csv");
  size_t lines = 0;
  for (size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 4u) << csv;  // the header and the three trainings
  fs::remove_all(dir);
}

}  // namespace
