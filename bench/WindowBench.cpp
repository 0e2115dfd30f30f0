// The exercise window in a real SDL window (under Xvfb: xvfb-run -a -s "-screen 0
// 3840x2160x24" build/bin/benchmarks --benchmark_filter=Window): the processor time from a
// key press to the presented frame at 1920 x 1080 and 3840 x 2160, the processor time of
// twenty seconds of a task on screen waiting for its answer, and the memory the process holds
// while it waits. Skipped without a display.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TrainingSetUp.h"
#include "platform/sdl/SdlBackend.h"

namespace {

// The processor time of the whole process (every thread), in seconds.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// utime + stime of this process from /proc, in clock ticks.
long ProcStatTicks() {
  std::ifstream in("/proc/self/stat");
  std::string line;
  std::getline(in, line);
  // The command name may hold spaces; the fields after it start past the last ')'.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKib(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, field.size() + 1, field + ":") == 0)
      return std::stol(line.substr(field.size() + 1));
  return 0;
}

// The real window, counting what it presents.
class CountingBackend : public platform::Backend {
 public:
  explicit CountingBackend(std::unique_ptr<platform::Backend> inner) : inner_(std::move(inner)) {}
  int Presents() const { return presents_; }
  int64_t Millis() override { return inner_->Millis(); }
  double Now() override { return inner_->Now(); }
  std::optional<platform::InputEvent> WaitEvent(std::optional<int64_t> deadlineMs) override {
    return inner_->WaitEvent(deadlineMs);
  }
  int ScreenWidth() override { return inner_->ScreenWidth(); }
  int ScreenHeight() override { return inner_->ScreenHeight(); }
  void Present(const platform::Frame& frame) override {
    inner_->Present(frame);
    ++presents_;
  }
  void PresentRects(const platform::Frame& frame,
                    const std::vector<platform::Rect>& changed) override {
    inner_->PresentRects(frame, changed);
    ++presents_;
  }
  platform::Frame* PaintTarget() override { return inner_->PaintTarget(); }
  void SetCursorVisible(bool visible) override { inner_->SetCursorVisible(visible); }
  bool PlaySoundMemory(const uint8_t* data, size_t size, platform::SoundMode mode) override {
    return inner_->PlaySoundMemory(data, size, mode);
  }
  bool PlaySoundFile(const std::string& path, platform::SoundMode mode) override {
    return inner_->PlaySoundFile(path, mode);
  }
  void StopSound() override { inner_->StopSound(); }

 private:
  std::unique_ptr<platform::Backend> inner_;
  int presents_ = 0;
};

// The real window installed as the backend, with the toolkit, for one benchmark.
class RealWindow {
 public:
  RealWindow(int width, int height) : previous_(platform::ReleaseBackend()) {
    platform::SdlOptions options;
    options.width = width;
    options.height = height;
    try {
      auto counting = std::make_unique<CountingBackend>(platform::CreateSdlBackend(options));
      counting_ = counting.get();
      platform::InstallBackend(std::move(counting));
      InitializeToolkit();
      open_ = true;
    } catch (const std::exception& e) {
      error_ = e.what();
    }
  }
  ~RealWindow() {
    if (open_) FinalizeToolkit();
    platform::ReleaseBackend();
    platform::InstallBackend(std::move(previous_));
  }
  RealWindow(const RealWindow&) = delete;
  RealWindow& operator=(const RealWindow&) = delete;
  bool Open() const { return open_; }
  const std::string& Error() const { return error_; }
  int Presents() const { return counting_->Presents(); }

  // Runs the event loop for `ms` of wall-clock time.
  static void RunFor(int64_t ms) {
    platform::Backend& backend = platform::CurrentBackend();
    const int64_t end = backend.Millis() + ms;
    while (backend.Millis() < end) Application->HandleMessageUntil(end);
  }

 private:
  std::unique_ptr<platform::Backend> previous_;
  CountingBackend* counting_ = nullptr;
  bool open_ = false;
  std::string error_;
};

void PushKey(SDL_Keycode key, SDL_Scancode scancode) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
}

// The training in a real window of the benchmark's size, on a task waiting for its answer.
// Ready() is false, and the benchmark skipped with the reason, without a display or a task.
class WindowTask {
 public:
  WindowTask(benchmark::State& state, bool timeLimits)
      : real(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))) {
    if (!real.Open()) {
      state.SkipWithError(real.Error().c_str());
      return;
    }
    screen = std::make_unique<bench::TrainingScreen>(timeLimits);
    // The spoken instruction comes first; the task waits for its answer after it.
    for (int i = 0; i < 100 && !screen->Answering(); ++i) RealWindow::RunFor(100);
    if (!screen->Answering()) {
      state.SkipWithError("the training is not answering");
      return;
    }
    ready_ = true;
  }
  bool Ready() const { return ready_; }

  RealWindow real;  // goes last: the forms go before the toolkit
  std::unique_ptr<bench::TrainingScreen> screen;

 private:
  bool ready_ = false;
};

void BM_WindowKeyToPresentedFrame(benchmark::State& state) {
  WindowTask task(state, false);
  if (!task.Ready()) return;
  RealWindow& real = task.real;
  bool placed = false;
  for (auto _ : state) {
    const int before = real.Presents();
    if (placed)
      PushKey(SDLK_DELETE, SDL_SCANCODE_DELETE);
    else
      PushKey(SDLK_INSERT, SDL_SCANCODE_INSERT);
    placed = !placed;
    while (real.Presents() == before) Application->HandleMessage();
  }
}
BENCHMARK(BM_WindowKeyToPresentedFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

void BM_WindowIdleTask20s(benchmark::State& state) {
  WindowTask task(state, true);
  if (!task.Ready()) return;
  RealWindow& real = task.real;
  RealWindow::RunFor(1000);
  double cpu = 0;
  long ticks = 0;
  const int presents = real.Presents();
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const long ticksBefore = ProcStatTicks();
    RealWindow::RunFor(20000);
    cpu += ProcessCpuSeconds() - cpuBefore;
    ticks += ProcStatTicks() - ticksBefore;
  }
  const double seconds = 20.0 * static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = 100.0 * cpu / seconds;
  state.counters["proc_stat_percent"] =
      100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  state.counters["presents"] = real.Presents() - presents;
  state.counters["still_answering"] = task.screen->Answering() ? 1 : 0;
}
BENCHMARK(BM_WindowIdleTask20s)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What the process holds while a task waits in the window, after a second of it on screen:
// resident now and at its peak, in MiB.
void BM_WindowTaskResident(benchmark::State& state) {
  WindowTask task(state, true);
  if (!task.Ready()) return;
  RealWindow::RunFor(1000);
  for (auto _ : state) RealWindow::RunFor(100);
  state.counters["resident_mib"] = static_cast<double>(StatusKib("VmRSS")) / 1024.0;
  state.counters["peak_mib"] = static_cast<double>(StatusKib("VmHWM")) / 1024.0;
}
BENCHMARK(BM_WindowTaskResident)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
