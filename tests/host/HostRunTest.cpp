// The built host program, run as a therapist or a script runs it: headless trainings with
// their results file, the errors it must name, and one smoke run in a real window on Xvfb.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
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
#include "platform/Platform.h"

#ifdef HOST_TESTS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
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
  std::string path = folder + "/script.txt";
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

// An up-down set from the command line goes in as its arrows would take it there: its own rule
// runs, here the thresholds' gap, which pushes the upper threshold up.
TEST(HostHeadless, AnUpDownGivenOnTheCommandLineKeepsThePanelsRule) {
  const std::string dir = FreshFolder("host-updown");
  const ProgramRun run = RunProgram(
      HostProgram(), {"--headless", "--script", WriteScript(dir, "wait 500\n"), "--train", "1,1",
                      "--set", "UDPoziomNizszy=85", "--results-json", dir + "/results.json"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string record = ReadFile(dir + "/results.json");
  for (const char* setting : {"QuendilorovexEPoziomNizszy=85;", "QuendilorovexEPoziomWyzszy=100;",
                              "QuendilorovexUDPoziomWyzszy=100;"})
    EXPECT_NE(record.find(setting), std::string::npos) << setting << "\n" << record;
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
      // Every kind of control under the panel's rules: an up-down only within its range (the
      // shipped material has 10 levels, so 20 difficulty levels), one radio button of a group,
      // one level mode, one input device, an item of a drop-down list.
      {{"--headless", "--script", good, "--set", "UDPoziom=25", "--train", "1,1"},
       1,
       "--set UDPoziom: Wartość poza zakresem: 25. Dopuszczalny zakres to: 1 - 20."},
      {{"--headless", "--script", good, "--set", "RBDetekcja=0", "--train", "1,1"},
       1,
       "--set RBDetekcja: one of the radio buttons RBDetekcja, RBAnaliza is always chosen"},
      {{"--headless", "--script", good, "--set", "CkPoziom=0", "--train", "1,1"},
       1,
       "--set CkPoziom: one of the two level modes"},
      {{"--headless", "--script", good, "--set", "CkKlawiatura=0", "--set", "CkMysz=0", "--train",
        "1,1"},
       1,
       "--set CkMysz: one input device at least"},
      {{"--headless", "--script", good, "--set", "CBSzybkosc=-1", "--train", "1,1"},
       1,
       "--set CBSzybkosc: CBSzybkosc is a drop-down list of 3 items"},
      {{"--headless", "--script", good, "--set", "RBZestawy=1", "--set", "CkPoziomMaterial=1",
        "--set", "UDPoziomMaterial=10", "--train", "1,1"},
       0,
       ""},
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
      {{"--headless", "--script", good, "--frames-log", dir + "/frames.txt"},
       2,
       "--frames-log is for the window"},
      // The program's own name, in Polish help after a wrong command line.
      {{"--no-such-option"}, 2, "analogie: "},
      {{"--no-such-option"}, 2, "Użycie:\n  analogie "},
      {{"--help"}, 0, "--export-patient N PLIK.json"},
      {{"--drive-window", "--script", good}, 2, "--drive-window is a headless run"},
      {{"--headless", "--drive-window", "--script", good, "--train", "1,1"},
       2,
       "--drive-window is a headless run"},
      {{"--erase-patient", "siedem"}, 2, "--erase-patient wants a whole number"},
      {{"--export-patient", "7"}, 2, "--export-patient"},
      {{"--erase-patient", "7", "--export-patient", "7", dir + "/p.json"},
       2,
       "--erase-patient goes alone"},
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

// The real window is a library the program loads only when it opens one: without it, or with a
// file that is no library in its place, the window run names it and ends with an error, and a
// headless training runs all the same.
TEST(HostWindow, NamesAMissingOrBrokenWindowLibraryAndTrainsHeadlessWithout) {
  namespace fs = std::filesystem;
  const std::string dir = FreshFolder("host-no-window");
  for (const char* file : {"libui.so", "yvk_Quendilorovex.so", "yvk_Quendilorovex.dat"})
    fs::copy_file(std::string(TEST_OUT_DIR) + "/" + file, dir + "/" + file);
  const std::string host = dir + "/host";
  fs::copy_file(HostProgram(), host);
  const std::string library = dir + "/libui_window.so";
  const std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

  const ProgramRun missing = RunProgram(host, {}, env);
  EXPECT_EQ(missing.exitCode, 1) << missing.output;
  EXPECT_NE(missing.output.find("the library " + library + " could not be loaded"),
            std::string::npos)
      << missing.output;

  const ProgramRun headless =
      RunProgram(host,
                 {"--headless", "--script", WriteScript(dir, "wait 500\n"), "--train", "1,1",
                  "--results-json", dir + "/results.jsonl"},
                 env);
  EXPECT_EQ(headless.exitCode, 0) << headless.output;
  EXPECT_EQ(Lines(ReadFile(dir + "/results.jsonl")).size(), 1u);

  std::ofstream(library) << "not a library";
  const ProgramRun broken = RunProgram(host, {}, env);
  EXPECT_EQ(broken.exitCode, 1) << broken.output;
  EXPECT_NE(broken.output.find("the library " + library + " could not be loaded: " + library),
            std::string::npos)
      << broken.output;

  // A library, but another one: the module's.
  fs::copy_file(dir + "/yvk_Quendilorovex.so", library, fs::copy_options::overwrite_existing);
  const ProgramRun other = RunProgram(host, {}, env);
  EXPECT_EQ(other.exitCode, 1) << other.output;
  EXPECT_NE(other.output.find("the library " + library + " has no entry point CreateWindowBackend"),
            std::string::npos)
      << other.output;
  fs::remove_all(dir);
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

// Starts a program with its output on /dev/null (or in `outputFile`): a child that outlived the
// test while holding ctest's pipe would keep ctest waiting for ever. `keepFd` stays open in the
// child. A child is killed when the test program ends, even when ctest's timeout ends it.
pid_t Spawn(const std::vector<std::string>& args, const std::string& display, int keepFd = -1,
            const std::string& outputFile = "") {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    const int output =
        outputFile.empty() ? devNull : open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(devNull, 0);
    dup2(output, 1);
    dup2(output, 2);
    // Nothing else of the test's descriptors goes along (ctest's pipe among them).
    for (int fd = 3; fd < 1024; ++fd) {
      if (fd != keepFd) close(fd);
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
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

// Starts Xvfb with one screen of `size` ("1280x800"); `display` gets its name, empty when it
// did not start. The guard ends it on every way out of the test.
pid_t StartXvfb(const std::string& size, std::string& display) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                           size + "x24", "-nolisten", "tcp"},
                          "", ready[1]);
  close(ready[1]);
  const std::string number = ReadDisplayNumber(ready[0], 20000);
  close(ready[0]);
  display = number.empty() ? number : ":" + number;
  return pid;
}

// A frame the host's window showed, as its --frames-log writes it; number 0 for none.
struct ShownFrame {
  long long number = 0;
  int width = 0;
  int height = 0;
};

// The whole lines of the frames log (one being written is left for the next look).
std::vector<ShownFrame> ShownFrames(const std::string& log) {
  std::vector<ShownFrame> frames;
  const std::string text = ReadFile(log);
  std::istringstream in(text.substr(0, text.rfind('\n') + 1));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    ShownFrame f;
    char by = 0;
    if (fields >> f.number >> f.width >> by >> f.height && by == 'x') frames.push_back(f);
  }
  return frames;
}

// Waits until the host has shown a frame `wanted` accepts; returns the last such frame, or one
// numbered 0 when none came within `timeoutMs`. The host writes a frame's line once the
// window shows it, so a screenshot taken then holds what was painted.
template <typename Wanted>
ShownFrame WaitForFrame(const std::string& log, Wanted wanted, int timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    ShownFrame found;
    for (const ShownFrame& f : ShownFrames(log))
      if (wanted(f)) found = f;
    if (found.number > 0 || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Accepts a frame of the given size shown after frame `after`.
auto FrameOfSize(int width, int height, long long after = 0) {
  return [=](const ShownFrame& f) {
    return f.number > after && f.width == width && f.height == height;
  };
}

// The number of the last frame shown so far (0 before the first).
long long LastFrameShown(const std::string& log) {
  const std::vector<ShownFrame> frames = ShownFrames(log);
  return frames.empty() ? 0 : frames.back().number;
}

TEST(HostWindow, DrawsItsWindowOnXvfbAndQuitsWhenAsked) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::string display;
  ChildGuard server(StartXvfb("1280x800", display));
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";

  const std::string dir = FreshFolder("host-window");
  const std::string frames = dir + "/frames.txt";
  ChildGuard host(Spawn({HostProgram(), "--screen", "1280x800", "--results", dir + "/results.jsonl",
                         "--frames-log", frames},
                        display));
  Display* x = OpenDisplay(display, 20000);
  ASSERT_NE(x, nullptr) << "cannot open the display " << display;
  EXPECT_GT(WaitForFrame(frames, FrameOfSize(1280, 800), 30000).number, 0)
      << "the window showed no frame";
  EXPECT_GE(RootColours(x), 5) << "the window stayed blank";
  XCloseDisplay(x);

  // A request to quit (the window manager's close, or a terminal's signal) ends the program
  // normally.
  EXPECT_EQ(host.Stop(15000), 0);
  server.Stop();
  std::filesystem::remove_all(dir);
}

struct Geometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
}

// The host's window (a child of the root with the program's title), as the X server places
// it; 0 while there is none.
Window HostWindowOf(Display* display) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    char* name = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (std::string(name) == "Analogie, czytanie" &&
          XGetWindowAttributes(display, children[i], &attributes) != 0 &&
          attributes.map_state == IsViewable)
        found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

Geometry GeometryOf(Display* display, Window window) {
  XWindowAttributes attributes;
  if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0) return {};
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// Waits until the host's window has a geometry `wanted` accepts; returns the last one seen.
template <typename Wanted>
Geometry WaitForGeometry(Display* display, Wanted wanted, int timeoutMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  Geometry seen;
  while (std::chrono::steady_clock::now() < deadline) {
    seen = GeometryOf(display, HostWindowOf(display));
    if (seen.width > 0 && wanted(seen)) return seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return seen;
}

// The whole display as a frame; also saved as a PNG for a person to look at.
platform::Frame Screenshot(Display* display, const std::string& png) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  platform::Frame frame;
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return frame;
  frame.Resize(attributes.width, attributes.height);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      frame.At(x, y) = 0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y));
  XDestroyImage(image);
  platform::SavePng(frame, png);
  return frame;
}

// Input as the X server would deliver it to the window: the pointer moved to (x, y) of the
// window and the left button pressed and released there, or a key pressed and released.
void ClickAt(Display* display, Window window, int x, int y) {
  XEvent e{};
  e.xmotion.type = MotionNotify;
  e.xmotion.display = display;
  e.xmotion.window = window;
  e.xmotion.root = DefaultRootWindow(display);
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.same_screen = True;
  XSendEvent(display, window, True, PointerMotionMask, &e);
  for (const int type : {ButtonPress, ButtonRelease}) {
    e = {};
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = window;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.button = Button1;
    e.xbutton.same_screen = True;
    XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
               &e);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void PressKey(Display* display, Window window, KeySym key) {
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  for (const int type : {KeyPress, KeyRelease}) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, key);
    e.xkey.same_screen = True;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Where the screenshots of the window tests go: the build's test folder, kept after the run.
std::string ShotsFolder() {
  std::string folder = std::string(TEST_OUT_DIR) + "/../Testing/window-shots";
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(HostWindow, FitsASmallDisplayAndTrainsOnTheWholeOfIt) {
  if (!ProgramOnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  std::string display;
  ChildGuard server(StartXvfb("1024x768", display));
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  Display* x = OpenDisplay(display, 20000);
  ASSERT_NE(x, nullptr) << "cannot open the display " << display;
  const std::string dir = FreshFolder("host-small-display");
  // The window is clicked where it lays its controls out at the normal text size, whatever this
  // machine's user chose (the children take the variable along).
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  const std::string shots = ShotsFolder();
  const std::string frames = dir + "/frames.txt";
  const std::vector<std::string> quiet = {"--results",    dir + "/results.jsonl",
                                          "--db",         dir + "/results.sqlite3",
                                          "--frames-log", frames};
  auto hostWith = [&](std::vector<std::string> args) {
    args.insert(args.begin(), HostProgram());
    args.insert(args.end(), quiet.begin(), quiet.end());
    return Spawn(args, display, -1, dir + "/output.txt");
  };
  const Geometry display1024{0, 0, 1024, 768};

  {
    // The default size, 1280 x 800, does not fit: the window takes the display, no more.
    ChildGuard host(hostWith({}));
    const Geometry g = WaitForGeometry(x, [](const Geometry&) { return true; });
    EXPECT_EQ(g, display1024);
    EXPECT_EQ(host.Stop(15000), 0);
  }
  {
    // --fullscreen covers the display, which is no larger than the window asked for.
    ChildGuard host(hostWith({"--fullscreen", "--screen", "1920x1080"}));
    EXPECT_EQ(WaitForGeometry(x, [](const Geometry&) { return true; }), display1024);
    EXPECT_EQ(host.Stop(15000), 0);
  }

  // A window smaller than the display opens in its middle; a training covers the whole
  // display and the window comes back as it was.
  ChildGuard host(hostWith({"--screen", "800x600"}));
  const Geometry windowed{112, 84, 800, 600};
  EXPECT_EQ(WaitForGeometry(x, [&](const Geometry& g) { return g == windowed; }), windowed);
  const ShownFrame drawn = WaitForFrame(frames, FrameOfSize(800, 600));
  ASSERT_GT(drawn.number, 0) << "the window showed no frame of its size";
  const platform::Frame before = Screenshot(x, shots + "/1-host-800x600.png");
  ASSERT_EQ(before.width, 1024);
  const uint32_t desktop = before.At(5, 5);  // the root, outside the window

  // There is no patient until one is entered: 42 typed into the patient edit (its middle at
  // 720, 78), then the start button, under the patient's choices in the column beside the
  // settings panel (its middle at 712, 558 in this narrow window).
  ClickAt(x, HostWindowOf(x), 720, 78);
  PressKey(x, HostWindowOf(x), XK_4);
  PressKey(x, HostWindowOf(x), XK_2);
  ClickAt(x, HostWindowOf(x), 712, 558);
  const Geometry training = WaitForGeometry(x, [&](const Geometry& g) { return g == display1024; });
  EXPECT_EQ(training, display1024);
  const ShownFrame trained = WaitForFrame(frames, FrameOfSize(1024, 768, drawn.number));
  ASSERT_GT(trained.number, 0) << "the training showed no frame on the whole display";
  const platform::Frame during = Screenshot(x, shots + "/2-training-whole-display.png");
  // The training's own colours reach every corner of the display.
  for (const auto& [cx, cy] : {std::pair{2, 2}, {1021, 2}, {2, 765}, {1021, 765}})
    EXPECT_NE(during.At(cx, cy), desktop) << cx << "," << cy;

  // Esc ends the training and shows its ending, a second Esc closes it; the window is back.
  const long long beforeEscape = LastFrameShown(frames);
  PressKey(x, HostWindowOf(x), XK_Escape);
  EXPECT_GT(
      WaitForFrame(frames, [&](const ShownFrame& f) { return f.number > beforeEscape; }).number, 0)
      << "nothing was shown after Esc";
  PressKey(x, HostWindowOf(x), XK_Escape);
  EXPECT_EQ(WaitForGeometry(x, [&](const Geometry& g) { return g == windowed; }), windowed);
  EXPECT_GT(WaitForFrame(frames, FrameOfSize(800, 600, trained.number)).number, 0)
      << "the window showed no frame of its size after the training";
  const platform::Frame after = Screenshot(x, shots + "/3-host-back.png");
  EXPECT_EQ(after.At(5, 5), desktop);
  EXPECT_NE(after.At(112 + 400, 84 + 5), desktop);
  EXPECT_EQ(host.Stop(15000), 0);
  XCloseDisplay(x);

  // The training delivered its record, and SDL's sound library said nothing of its own.
  const std::vector<std::string> records = Lines(ReadFile(dir + "/results.jsonl"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("\"hostParam1\":42,\"hostParam2\":1"), std::string::npos) << records[0];
  const std::string output = ReadFile(dir + "/output.txt");
  EXPECT_EQ(output.find("ALSA lib"), std::string::npos) << output;
  // Without a sound card our one line says so, once.
  const size_t noDevice = output.find("No sound device");
  if (noDevice != std::string::npos) {
    EXPECT_EQ(output.find("No sound device", noDevice + 1), std::string::npos) << output;
  }
  server.Stop();
  std::filesystem::remove_all(dir);
}

#endif

}  // namespace
