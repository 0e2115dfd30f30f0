// The built host program, run as a therapist or a script runs it: headless trainings with
// their results file, the errors it must name, and one smoke run in a real window on Xvfb.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "HostTestSupport.h"

#ifdef HOST_TESTS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string WriteScript(const std::string& folder, const std::string& text) {
  const std::string path = folder + "/script.txt";
  std::ofstream(path) << text;
  return path;
}

TEST(HostHeadless, TwoTrainingsWriteTwoRecordsWithTheirValues) {
  const std::string dir = FreshFolder("host-headless");
  const std::string script = WriteScript(dir, "# let each training run a little\nwait 500\n");
  const ProgramRun run = RunProgram(HostProgram(), {"--headless",
                                                    "--script",
                                                    script,
                                                    "--start-time",
                                                    "2024-03-01 10:00:00",
                                                    "--screen",
                                                    "1280x800",
                                                    "--train",
                                                    "101,7",
                                                    "--train",
                                                    "102,8",
                                                    "--set",
                                                    "EPoziom=3",
                                                    "--set",
                                                    "QuendilorovexCkMysz=1",
                                                    "--set",
                                                    "CBSzybkosc=0",
                                                    "--screenshots",
                                                    dir + "/shots",
                                                    "--results-json",
                                                    dir + "/results.json"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> records = Lines(ReadFile(dir + "/results.json"));
  ASSERT_EQ(records.size(), 2u) << ReadFile(dir + "/results.json");
  EXPECT_NE(records[0].find("\"hostParam1\":101,\"hostParam2\":7"), std::string::npos)
      << records[0];
  EXPECT_NE(records[1].find("\"hostParam1\":102,\"hostParam2\":8"), std::string::npos)
      << records[1];
  EXPECT_NE(records[0].find("\"startStampText\":\"2024-03-01 10:00"), std::string::npos)
      << records[0];
  for (const char* shot : {"host.png", "training-1.png", "training-2.png"})
    EXPECT_GT(std::filesystem::file_size(dir + "/shots/" + shot), 1000u) << shot;
  std::filesystem::remove_all(dir);
}

TEST(HostHeadless, SoundsLogNamesEverySoundOfTheRun) {
  const std::string dir = FreshFolder("host-sounds");
  // A four-options task submitted with its slot empty: a wrong answer, then a correction.
  const std::string script =
      WriteScript(dir, "wait 7000\nkey Enter\nwait 8000\nkey Esc\nkey Esc\n");
  const ProgramRun run = RunProgram(
      HostProgram(), {"--headless", "--script", script, "--train", "1,1", "--set", "EPoziom=1",
                      "--set", "CkInformacjaSluchowa=1", "--set", "CkLiczbaPoprawek=1", "--set",
                      "ELiczbaPoprawek=1", "--sounds-log", dir + "/sounds.log"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<std::string> lines = Lines(ReadFile(dir + "/sounds.log"));
  ASSERT_EQ(lines.size(), 3u) << ReadFile(dir + "/sounds.log");
  // START_MS sync|async DURATION_MS ENTRY: the spoken instruction as the window opens, the
  // signal of the wrong answer after Enter and the spoken call for a correction, both played
  // to their end.
  const auto fields = [](const std::string& line) {
    std::istringstream in(line);
    long long at = -1, ms = -1;
    std::string how, entry;
    in >> at >> how >> ms;
    std::getline(in >> std::ws, entry);
    return std::make_tuple(at, how, ms, entry);
  };
  const auto [at0, how0, ms0, entry0] = fields(lines[0]);
  EXPECT_LT(at0, 100);
  EXPECT_EQ(how0, "async");
  EXPECT_GT(ms0, 500);
  EXPECT_EQ(entry0, "Proszę wybrać właściwe wyrażenie.wav");
  const auto [at1, how1, ms1, entry1] = fields(lines[1]);
  EXPECT_GE(at1, 7000);
  EXPECT_LT(at1, 9000);
  EXPECT_EQ(how1, "sync");
  EXPECT_GT(ms1, 0);
  EXPECT_EQ(entry1, "_ping_zle.wav");
  const auto [at2, how2, ms2, entry2] = fields(lines[2]);
  EXPECT_GE(at2, at1 + ms1 + 3000);  // after the four ticks of the judgement
  EXPECT_EQ(how2, "sync");
  EXPECT_EQ(entry2, "proszę poprawić.wav");
  std::filesystem::remove_all(dir);
}

TEST(HostHeadless, NamesWhatIsMissingOrWrong) {
  const std::string dir = FreshFolder("host-errors");
  const std::string good = WriteScript(dir, "wait 10\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string said;
  };
  const std::string missingModule = dir + "/nowhere/yvk_Quendilorovex.so";
  std::ofstream(dir + "/bad.txt") << "wait 10\nfly 3 4\n";
  const std::string leftover = dir + "/leftover.txt";
  std::ofstream(leftover) << "# the patient leaves at once\nwait 7000\nkey Esc\nkey Esc\n";
  const Case cases[] = {
      {{"--headless", "--script", good, "--module", missingModule, "--train", "1,1"},
       1,
       missingModule},
      {{"--headless", "--script", dir + "/bad.txt", "--train", "1,1"}, 2, "line 2"},
      {{"--headless", "--script", dir + "/none.txt"}, 2, dir + "/none.txt"},
      {{"--headless", "--script", good, "--set", "NoSuchControl=1", "--train", "1,1"},
       1,
       "NoSuchControl"},
      {{"--headless", "--script", good, "--set", "CkMysz=5", "--train", "1,1"}, 1, "0 or 1"},
      {{"--headless"}, 2, "--script"},
      // --set is checked as typing is: the panel's own messages, nothing reaches the log.
      {{"--headless", "--script", good, "--set", "EPoziom=-2147483648", "--train", "1,1"},
       1,
       "--set EPoziom: Nieprawidłowa wartość: -2147483648. Musi być wprowadzona wartość "
       "numeryczna dodatnia."},
      {{"--headless", "--script", good, "--set", "ELiczbaPoprawek=99999999999", "--train", "1,1"},
       1,
       "Wartość poza zakresem: 99999999999. Dopuszczalny zakres to: "},
      {{"--headless", "--script", good, "--set", "EPoziom=150", "--train", "1,1"},
       1,
       "Wartość poza zakresem: 150. Dopuszczalny zakres to: 1 - "},
      {{"--headless", "--script", good, "--set", "ECzasReakcji=1\n10:00:00 > Zamknięcie: \x1b[2J",
        "--train", "1,1"},
       1,
       "control character cannot be typed into an edit: 1\\x0a10:00:00"},
      // Another archive: it must be a regular file, and it is the one the module opens.
      {{"--headless", "--script", good, "--archive", dir, "--train", "1,1"},
       1,
       "--archive " + dir + ": not a regular file (a folder)"},
      {{"--headless", "--script", good, "--archive", dir + "/none.dat"}, 1, dir + "/none.dat"},
      {{"--headless", "--script", good, "--archive", good, "--train", "1,1"},
       1,
       "the archive " + good + " or its material could not be loaded"},
      {{"--headless", "--script", good, "--archive",
        std::string(TEST_OUT_DIR) + "/materials/yvk_Quendilorovex.dat", "--train", "1,1"},
       0,
       ""},
      {{"--fullscreen", "--windowed"}, 2, "do not go together"},
      // Script lines no training took did not run: the run is not whole.
      {{"--headless", "--script", leftover}, 1, "line 3: did not run"},
      {{"--headless", "--script", leftover, "--train", "1,1"}, 0, ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(HostProgram(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
  }
  std::filesystem::remove_all(dir);
}

#ifdef HOST_TESTS_HAVE_X11

bool ProgramOnPath(const std::string& name) {
  return RunProgram("/bin/sh", {"-c", "command -v " + name}).exitCode == 0;
}

// Counts the colours of the root window: a blank screen has one.
int RootColours(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return 0;
  std::set<unsigned long> colours;
  for (int y = 0; y < attributes.height && colours.size() < 50; y += 3)
    for (int x = 0; x < attributes.width && colours.size() < 50; x += 3)
      colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return static_cast<int>(colours.size());
}

// Starts a program with its output on /dev/null: a child that outlived the test while holding
// ctest's pipe would keep ctest waiting for ever. `keepFd` stays open in the child.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, int keepFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(devNull, 1);
    dup2(devNull, 2);
    // Nothing else of the test's descriptors goes along (ctest's pipe among them).
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for a child; -1 when it did not end in time.
int WaitFor(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// A child process that is ended on every way out of the test, an assertion's early return
// included: asked to stop, then killed when it does not.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() { Stop(); }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  pid_t Pid() const { return pid_; }
  // Sends SIGTERM and waits; returns the exit code (-2 killed by a signal, -1 had to be
  // killed after `timeoutMs`).
  int Stop(int timeoutMs = 5000) {
    if (pid_ <= 0) return exit_;
    kill(pid_, SIGTERM);
    exit_ = WaitFor(pid_, timeoutMs);
    if (exit_ == -1) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return exit_;
  }

 private:
  pid_t pid_;
  int exit_ = -1;
};

// Reads the display number Xvfb writes to its -displayfd once it accepts clients; empty when
// it did not within `timeoutMs`.
std::string ReadDisplayNumber(int fd, int timeoutMs) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return {};
}

// Opens the display, trying again until `timeoutMs` passed: under load the first try can fail.
Display* OpenDisplay(const std::string& display, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (Display* x = XOpenDisplay(display.c_str())) return x;
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

TEST(HostWindow, DrawsItsWindowOnXvfbAndQuitsWhenAsked) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  ChildGuard server(Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                           "1280x800x24", "-nolisten", "tcp"},
                          "", ready[1]));
  close(ready[1]);
  const std::string number = ReadDisplayNumber(ready[0], 20000);
  close(ready[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;

  const std::string dir = FreshFolder("host-window");
  ChildGuard host(
      Spawn({HostProgram(), "--screen", "1280x800", "--results", dir + "/results.jsonl"}, display));
  Display* x = OpenDisplay(display, 20000);
  ASSERT_NE(x, nullptr) << "cannot open the display " << display;
  int colours = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && colours < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    colours = RootColours(x);
  }
  XCloseDisplay(x);
  EXPECT_GE(colours, 5) << "the window stayed blank";

  // A request to quit (the window manager's close, or a terminal's signal) ends the program
  // normally.
  EXPECT_EQ(host.Stop(15000), 0);
  server.Stop();
  std::filesystem::remove_all(dir);
}

#endif

}  // namespace
