// The module's daily log under a fixed clock, in a temporary program folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "log/Log.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "support/FakeClock.h"
#include "ui/DateTime.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStem = "yvk_Quendilorovex";

// Local wall-clock seconds of a date and time, for file times.
time_t LocalSeconds(int y, int mo, int d, int h, int mi, int s) {
  tm local{};
  local.tm_year = y - 1900;
  local.tm_mon = mo - 1;
  local.tm_mday = d;
  local.tm_hour = h;
  local.tm_min = mi;
  local.tm_sec = s;
  local.tm_isdst = -1;
  return mktime(&local);
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "log_test_XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    program_ = root_ + "/program";
    ASSERT_TRUE(platform::CreateFolder(program_));
    platform::SetExecutableFolder(program_);
    previous_ = platform::ReleaseBackend();
    SetClock(EncodeDate(2026, 12, 18) + EncodeTime(9, 7, 5, 0));
  }
  void TearDown() override {
    platform::SetExecutableFolder("");
    platform::InstallBackend(std::move(previous_));
    platform::Regional() = savedRegional_;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void SetClock(double now) {
    platform::ReleaseBackend();
    platform::InstallBackend(std::make_unique<testsupport::FakeClock>(now));
  }
  std::string Folder() const { return program_ + "/Log/" + kStem; }
  std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
  }
  void Touch(const std::string& name, time_t when) {
    const std::string path = Folder() + "/" + name;
    ASSERT_TRUE(platform::AppendToFile(path, "x"));
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }

  std::string root_;
  std::string program_;
  std::unique_ptr<platform::Backend> previous_;
  platform::RegionalSettings savedRegional_ = platform::Regional();
};

TEST_F(LogTest, FirstRunCreatesFoldersAndAppendsLines) {
  WriteLog(kStem, "dropped");  // no folder yet: nothing is written, nothing is created
  EXPECT_FALSE(platform::FolderExists(program_ + "/Log"));

  CreateLogFolders(kStem);
  EXPECT_TRUE(platform::FolderExists(Folder()));
  CreateLogFolders(kStem);  // existing folders are fine

  WriteLog(kStem, "Rozpoczęcie ładowania zasobów."_w);
  SetClock(EncodeDate(2026, 12, 18) + EncodeTime(14, 30, 0, 0));
  WriteLog(kStem, "Ładowanie zasobów zakończone pomyślnie."_w);
  EXPECT_EQ(Read(Folder() + "/2026-12-18.log"),
            "9:07:05 > "_w + "Rozpoczęcie ładowania zasobów."_w + "\r\n14:30:00 > " +
                "Ładowanie zasobów zakończone pomyślnie."_w + "\r\n");

  SetClock(EncodeDate(2026, 12, 19) + EncodeTime(0, 0, 1, 0));
  WriteLog(kStem, "next day");
  EXPECT_EQ(Read(Folder() + "/2026-12-19.log"), "0:00:01 > next day\r\n");
}

TEST_F(LogTest, TextIsPreparedBeforeWriting) {
  CreateLogFolders(kStem);
  const struct {
    const char* text;
    const char* logged;
  } cases[] = {
      {"A; B;C", "A;B;C"},
      {"Właściwości: QuendilorovexCkPoziom=1; QuendilorovexUDPoziom=1; ",
       "Właściwości: CkPoziom=1;UDPoziom=1;"},
      {"quendilorovex and QUENDILOROVEX go", " and  go"},
      // One pass over the line: what a removal joins together stays.
      {"QuenQuendilorovexdilorovexX", "QuendilorovexX"},
      {"QuendiQUENDILOROVEXlorovex", "Quendilorovex"},
      {"QuendilorovexQuendilorovex", ""},
      {"yvk_ stays", "yvk_ stays"},
      // A line feed or an escape from a setting's value must not forge a second line.
      {"two\nlines", "two\\x0alines"},
      {"1\r\n9:07:05 > Zamknięcie: \x1b[2J", "1\\x0d\\x0a9:07:05 > Zamknięcie: \\x1b[2J"},
  };
  std::string expected;
  for (const auto& c : cases) {
    WriteLog(kStem, Utf8ToCp1250(c.text));
    expected += "9:07:05 > " + Utf8ToCp1250(c.logged) + "\r\n";
  }
  EXPECT_EQ(Read(Folder() + "/2026-12-18.log"), expected);
}

TEST_F(LogTest, DayFileFollowsShortDateAndNeverLeavesTheFolder) {
  CreateLogFolders(kStem);
  platform::Regional().shortDateFormat = "dd/mm/yyyy";
  platform::Regional().dateSeparator = '.';
  WriteLog(kStem, "dotted");
  EXPECT_EQ(Read(Folder() + "/18.12.2026.log"), "9:07:05 > dotted\r\n");

  // Formats that would make a path: a "/" separator, a backslash, "..", or nothing at all.
  const struct {
    const char* format;
    char separator;
  } unsafe[] = {
      {"yyyy/mm/dd", '/'}, {"yyyy'\\'mm", '-'}, {"'..'/yyyy", '/'},
      {"'..'", '-'},       {"''", '-'},         {"'../../../program/escape'", '-'},
  };
  for (const auto& u : unsafe) {
    SCOPED_TRACE(u.format);
    platform::Regional().shortDateFormat = u.format;
    platform::Regional().dateSeparator = u.separator;
    ASSERT_TRUE(platform::CreateFolder(Folder() + "/2026"));  // a trap for "2026/12/18"
    WriteLog(kStem, "must not appear");
  }
  // Nothing was written anywhere under the program folder except the one good file.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) {
      ++files;
      EXPECT_EQ(entry.path().filename(), "18.12.2026.log");
    }
  }
  EXPECT_EQ(files, 1);
}

TEST_F(LogTest, PurgeDeletesDayFilesOlderThan92Days) {
  CreateLogFolders(kStem);
  // Today is 18 December 2026; 92 days before is 17 September. File names are day names
  // (only those are the log's own); the last write decides the age.
  Touch("2026-09-17.log", LocalSeconds(2026, 9, 17, 0, 0, 0));
  Touch("2026-12-17.log", LocalSeconds(2026, 12, 17, 23, 0, 0));
  Touch("2026-12-18.log", LocalSeconds(2026, 12, 18, 9, 0, 0));
  Touch("2026-09-16.log", LocalSeconds(2026, 9, 16, 23, 59, 59));
  Touch("2026-9-1.log", LocalSeconds(2026, 9, 16, 0, 0, 1));
  Touch("2025-12-18.log", LocalSeconds(2025, 12, 18, 12, 0, 0));
  Touch("therapist-notes.log", LocalSeconds(2025, 1, 1, 0, 0, 0));
  Touch("2025-01-01 notes.log", LocalSeconds(2025, 1, 1, 0, 0, 0));
  Touch("2025-01-01.txt", LocalSeconds(2025, 1, 1, 0, 0, 0));
  Touch("2025-01-01.log.bak", LocalSeconds(2025, 1, 1, 0, 0, 0));
  ASSERT_TRUE(platform::CreateFolder(Folder() + "/2025-01-02.log"));

  PurgeOldLogs(kStem, EncodeDate(2026, 12, 18));

  const struct {
    const char* name;
    bool remains;
  } expected[] = {
      {"2026-09-17.log", true},      {"2026-12-17.log", true},       {"2026-12-18.log", true},
      {"2026-09-16.log", false},     {"2026-9-1.log", false},        {"2025-12-18.log", false},
      {"therapist-notes.log", true}, {"2025-01-01 notes.log", true}, {"2025-01-01.txt", true},
      {"2025-01-01.log.bak", true},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(platform::FileExists(Folder() + "/" + e.name), e.remains);
  }
  EXPECT_TRUE(platform::FolderExists(Folder() + "/2025-01-02.log"));
}

TEST_F(LogTest, PurgeOnAVirtualClockKeepsWhatTheWallClockKeeps) {
  CreateLogFolders(kStem);
  // A headless run set in 2100, on 18 December 2026 by the wall clock: last week's day file
  // and the therapist's notes are young by the wall clock and stay; a day file old by both
  // clocks goes.
  SetClock(EncodeDate(2100, 1, 1) + EncodeTime(10, 0, 0, 0));
  Touch("2026-12-11.log", LocalSeconds(2026, 12, 11, 12, 0, 0));
  Touch("therapist-notes.log", LocalSeconds(2026, 12, 1, 12, 0, 0));
  Touch("2026-01-05.log", LocalSeconds(2026, 1, 5, 12, 0, 0));
  PurgeOldLogs(kStem, EncodeDate(2026, 12, 18));
  EXPECT_TRUE(platform::FileExists(Folder() + "/2026-12-11.log"));
  EXPECT_TRUE(platform::FileExists(Folder() + "/therapist-notes.log"));
  EXPECT_FALSE(platform::FileExists(Folder() + "/2026-01-05.log"));
  // A virtual clock behind the wall clock: the program's own date decides.
  SetClock(EncodeDate(2026, 3, 1) + EncodeTime(10, 0, 0, 0));
  PurgeOldLogs(kStem, EncodeDate(2026, 12, 18));
  EXPECT_TRUE(platform::FileExists(Folder() + "/2026-12-11.log"));
}

// FIFOs are POSIX's alone.
#ifndef _WIN32
TEST_F(LogTest, TodaysFileAsAFifoDropsTheLineInsteadOfWaiting) {
  CreateLogFolders(kStem);
  const std::string fifo = Folder() + "/2026-12-18.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for writing waits for a reader for ever; the line is dropped instead.
  WriteLog(kStem, "dropped");
  EXPECT_TRUE(fs::is_fifo(fifo));
}
#endif

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The XDG state folder is Linux's; on Windows the days go to %LOCALAPPDATA%\\Analogie.
#ifndef _WIN32
TEST_F(LogTest, AProgramFolderThatCannotBeWrittenSendsTheDaysToTheStateFolder) {
  // An installed program's folder belongs to the system. Running as root the tests cannot
  // take the write permission away, so the program lies below a file, where nothing can be
  // created for anyone; as another user a folder without write permission is tried too.
  ASSERT_TRUE(platform::AppendToFile(root_ + "/file", "x"));
  std::vector<std::string> readOnly = {root_ + "/file/program"};
  if (geteuid() != 0) {
    ASSERT_TRUE(platform::CreateFolder(root_ + "/system"));
    ASSERT_EQ(chmod((root_ + "/system").c_str(), 0555), 0);
    readOnly.push_back(root_ + "/system");
  }
  for (size_t i = 0; i < readOnly.size(); ++i) {
    SCOPED_TRACE(readOnly[i]);
    platform::SetExecutableFolder(readOnly[i]);
    const std::string state = root_ + "/state" + std::to_string(i);
    {
      const ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
      CreateLogFolders(kStem);
      WriteLog(kStem, "first");
      EXPECT_EQ(Read(state + "/analogie/Log/" + kStem + "/2026-12-18.log"), "9:07:05 > first\r\n");
      EXPECT_EQ(fs::status(state + "/analogie").permissions() & fs::perms::all,
                fs::perms::owner_all);
    }
    // Without $XDG_STATE_HOME, or with a relative one (which the XDG rules say to ignore), the
    // state folder is ~/.local/state.
    for (const char* xdgValue : {static_cast<const char*>(nullptr), "relative/state"}) {
      const ScopedEnv xdg("XDG_STATE_HOME", xdgValue);
      const ScopedEnv home("HOME", (root_ + "/home").c_str());
      CreateLogFolders(kStem);
      WriteLog(kStem, "second");
      EXPECT_NE(Read(root_ + "/home/.local/state/analogie/Log/" + kStem + "/2026-12-18.log")
                    .find("> second\r\n"),
                std::string::npos);
    }
    fs::remove_all(root_ + "/home");
  }
  if (geteuid() != 0) chmod((root_ + "/system").c_str(), 0755);
  // The installed program's folder is the system's even for a user who may write in it (root):
  // the days go to the state folder all the same.
  platform::SetExecutableFolder(program_);
  platform::SetProgramFolderIsSystems(true);
  {
    const std::string state = root_ + "/state-installed";
    const ScopedEnv xdg("XDG_STATE_HOME", state.c_str());
    CreateLogFolders(kStem);
    WriteLog(kStem, "installed");
    EXPECT_EQ(Read(state + "/analogie/Log/" + kStem + "/2026-12-18.log"),
              "9:07:05 > installed\r\n");
    EXPECT_FALSE(fs::exists(Folder()));
  }
  platform::SetProgramFolderIsSystems(false);
  // A folder the program may write keeps the day files next to it.
  CreateLogFolders(kStem);
  WriteLog(kStem, "beside");
  EXPECT_EQ(Read(Folder() + "/2026-12-18.log"), "9:07:05 > beside\r\n");
}
#endif

TEST_F(LogTest, MissingFoldersAreHarmless) {
  PurgeOldLogs(kStem);
  WriteLog(kStem, "nothing");
  // A stem that is a path is refused everywhere.
  CreateLogFolders("../outside");
  WriteLog("../outside", "x");
  EXPECT_FALSE(platform::FolderExists(program_ + "/outside"));
  // A file where the Log folder should be: creation fails quietly and nothing is written.
  ASSERT_TRUE(platform::AppendToFile(program_ + "/Log", "in the way"));
  CreateLogFolders(kStem);
  WriteLog(kStem, "x");
  EXPECT_EQ(Read(program_ + "/Log"), "in the way");
}

}  // namespace
