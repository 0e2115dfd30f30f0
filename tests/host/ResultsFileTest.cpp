// The results file: every record whole, whatever happens to its writers, and a reader that
// survives lines that are not.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "ResultsFile.h"

namespace {

// A record as the host writes it, long enough that a torn write would show.
std::string Record(int writer, int n) {
  return R"({"writer":)" + std::to_string(writer) + R"(,"n":)" + std::to_string(n) +
         R"(,"propsText":")" + std::string(600, 'x') + R"("})";
}

// Waits for every child and fails the test for one that did not exit with 0.
void ReapAll(const std::vector<pid_t>& children) {
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << pid;
  }
}

TEST(ResultsFile, ManyProcessesAppendingAtOnceLeaveOnlyWholeLines) {
  const std::string dir = FreshFolder("results-concurrent");
  const std::string path = dir + "/nested/results.jsonl";
  constexpr int kWriters = 40, kEach = 50;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      for (int n = 0; n < kEach; ++n) {
        if (!AppendResultsLine(path, Record(w, n), error)) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  ReapAll(children);
  ResultsFileContents contents;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(path, contents, error)) << error;
  EXPECT_TRUE(contents.damaged.empty()) << contents.damaged.front();
  EXPECT_EQ(contents.records.size(), static_cast<size_t>(kWriters * kEach));
  std::filesystem::remove_all(dir);
}

// A patient's records taken out while other hosts append: every record of the other patients
// stays, each appended one lands in the file that has the name (never in the replaced one),
// damaged lines and the file's mode stay as they were, and the patient's records are all gone.
TEST(ResultsFile, APatientsRecordsTakenOutWhileOthersAppendLoseNothingElse) {
  const std::string dir = FreshFolder("results-remove");
  const std::string path = dir + "/results.jsonl";
  auto patientRecord = [](int patient, int n) {
    return R"({"hostParam1":)" + std::to_string(patient) + R"(,"hostParam2":)" + std::to_string(n) +
           R"(,"propsText":")" + std::string(300, 'p') + R"("})";
  };
  std::string error;
  for (int n = 0; n < 20; ++n) ASSERT_TRUE(AppendResultsLine(path, patientRecord(5, n), error));
  { std::ofstream(path, std::ios::app) << "not a record\n"; }
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  constexpr int kWriters = 8, kEach = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string why;
      for (int n = 0; n < kEach; ++n) {
        // Patient 5's records keep coming too; what the last removal finds goes with it.
        if (!AppendResultsLine(path, patientRecord(w % 2 == 0 ? 6 : 5, n), why)) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  int removedInAll = 0;
  for (int round = 0; round < 30; ++round) {
    int removed = 0;
    ASSERT_TRUE(RemovePatientLines(path, 5, removed, error)) << error;
    removedInAll += removed;
  }
  ReapAll(children);
  int removed = 0;
  ASSERT_TRUE(RemovePatientLines(path, 5, removed, error)) << error;
  removedInAll += removed;
  EXPECT_EQ(removedInAll, 20 + kWriters / 2 * kEach);
  ResultsFileContents contents;
  ASSERT_TRUE(ReadResultsFile(path, contents, error)) << error;
  EXPECT_EQ(contents.records.size(), static_cast<size_t>(kWriters / 2 * kEach));
  for (const std::string& record : contents.records)
    EXPECT_EQ(record.rfind(R"({"hostParam1":6,)", 0), 0u) << record.substr(0, 40);
  ASSERT_EQ(contents.damaged.size(), 1u);
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // No results file holds nobody's records.
  EXPECT_TRUE(RemovePatientLines(dir + "/none.jsonl", 5, removed, error)) << error;
  EXPECT_EQ(removed, 0);
  std::filesystem::remove_all(dir);
}

TEST(ResultsFile, WritersKilledAtAnyMomentLeaveOnlyWholeLines) {
  const std::string dir = FreshFolder("results-killed");
  const std::string path = dir + "/results.jsonl";
  std::vector<pid_t> children;
  for (int w = 0; w < 8; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::string error;
      for (int n = 0;; ++n) AppendResultsLine(path, Record(w, n), error);
    }
    children.push_back(pid);
  }
  usleep(200 * 1000);
  for (const pid_t pid : children) kill(pid, SIGKILL);
  for (const pid_t pid : children) waitpid(pid, nullptr, 0);
  ResultsFileContents contents;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(path, contents, error)) << error;
  EXPECT_TRUE(contents.damaged.empty()) << contents.damaged.front();
  EXPECT_GT(contents.records.size(), 8u);
  std::filesystem::remove_all(dir);
}

TEST(ResultsFile, AFullDiskCutsTheFileBackAndReportsIt) {
  const std::string dir = FreshFolder("results-full");
  const std::string path = dir + "/results.jsonl";
  std::string error;
  ASSERT_TRUE(AppendResultsLine(path, Record(0, 0), error)) << error;
  const auto whole = std::filesystem::file_size(path);
  // The file may not grow past one and a half records, as on a disk that fills up: the second
  // record is written in part, the third not at all.
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{whole + whole / 2, whole + whole / 2};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string why;
    const bool second = AppendResultsLine(path, Record(0, 1), why);
    const bool third = AppendResultsLine(path, Record(0, 2), why);
    _exit(!second && !third && why.find(path) != std::string::npos ? 0 : 1);
  }
  ReapAll({pid});
  EXPECT_EQ(std::filesystem::file_size(path), whole) << "the half record was cut off";
  ASSERT_TRUE(AppendResultsLine(path, Record(0, 3), error)) << error;
  ResultsFileContents contents;
  ASSERT_TRUE(ReadResultsFile(path, contents, error)) << error;
  EXPECT_TRUE(contents.damaged.empty());
  EXPECT_EQ(contents.records, (std::vector<std::string>{Record(0, 0), Record(0, 3)}));
  std::filesystem::remove_all(dir);
}

TEST(ResultsFile, TheReaderSkipsAndNamesDamagedLines) {
  const std::string dir = FreshFolder("results-damaged");
  const std::string path = dir + "/results.jsonl";
  // What two-write appends left behind: a body glued to the next one, an empty line, and a
  // body without its line feed at the end.
  std::ofstream(path, std::ios::binary) << R"({"a":1})"
                                        << "\n"
                                        << R"({"b":2}{"c":3})"
                                        << "\n"
                                        << "\n"
                                        << R"({"d":4})"
                                        << "\n"
                                        << R"({"e":)";
  ResultsFileContents contents;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(path, contents, error)) << error;
  EXPECT_EQ(contents.records, (std::vector<std::string>{R"({"a":1})", R"({"d":4})"}));
  EXPECT_EQ(contents.damaged,
            (std::vector<std::string>{"line 2: not one JSON object", "line 3: empty",
                                      "line 5: cut short (no line feed)"}));
  EXPECT_FALSE(ReadResultsFile(dir + "/none.jsonl", contents, error));
  EXPECT_NE(error.find("none.jsonl"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
