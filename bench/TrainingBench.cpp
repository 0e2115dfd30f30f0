// The exercise window on the scripted backend with the real archive, at 1920 x 1080 and at
// 3840 x 2160: the time from a key press (Insert and Delete moving an answer of a four-pairs
// task back and forth) to the next presented frame through the damaged region, a full repaint
// of the board, the one-second ticks of a task waiting for its answer, and a whole thirty-minute
// training answered by keyboard at 1024 x 768 and at 1920 x 1080.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TrainingSetUp.h"
#include "support/TestKit.h"

namespace {

// A training shown on a four-pairs task, waiting for an answer, on the scripted backend.
struct Training {
  testkit::ScriptedToolkit kit;
  bench::TrainingScreen screen;
  TQuendilorovexMainForm* window = screen.window;

  explicit Training(int width = 1920, int height = 1080, bool timeLimits = false)
      : kit(width, height), screen(timeLimits) {
    RunFor(7000);
  }
  void RunFor(int64_t ms) {
    platform::ScriptedBackend& backend = kit.Backend();
    backend.Wait(ms);
    const int64_t end = backend.ScriptEnd();
    while (backend.Millis() < end || !backend.ScriptDone()) Application->HandleMessageUntil(end);
  }
};

// Why a training cannot be measured, or empty when it can: without the archive beside the
// program the window closes at once and there is no board to measure.
std::string NotMeasurable(const Training& t) {
  if (t.window->Engine().archive.status != 0)
    return "no archive at " + t.window->Engine().archive.path + ": " +
           t.window->Engine().archive.error;
  if (t.window->Engine().exercise.state != training_state::kAnswering)
    return "the training is not answering";
  return {};
}

void BM_KeyToPresentedFrame(benchmark::State& state) {
  Training t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (const std::string why = NotMeasurable(t); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::ScriptedBackend& backend = t.kit.Backend();
  const int64_t framesBefore = Application->PaintedFrames();
  const int64_t pixelsBefore = Application->PaintedPixels();
  bool placed = false;
  for (auto _ : state) {
    const int before = backend.PresentCount();
    backend.Key(placed ? vk::Delete : vk::Insert);
    placed = !placed;
    // A frame comes within the key's delay; a second of virtual time without one is a fault,
    // not a reason to wait for ever.
    const int64_t giveUp = backend.Millis() + 1000;
    while (backend.PresentCount() == before && backend.Millis() < giveUp)
      Application->HandleMessageUntil(std::max(backend.ScriptEnd(), giveUp));
    if (backend.PresentCount() == before) {
      state.SkipWithError("no frame came after the key");
      break;
    }
  }
  const int64_t frames = Application->PaintedFrames() - framesBefore;
  if (frames > 0)
    state.counters["pixels_per_frame"] =
        static_cast<double>(Application->PaintedPixels() - pixelsBefore) /
        static_cast<double>(frames);
}
BENCHMARK(BM_KeyToPresentedFrame)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_FullBoardRepaint(benchmark::State& state) {
  Training t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (const std::string why = NotMeasurable(t); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    Application->InvalidateScreen();
    Application->PaintScreen();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.range(1)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullBoardRepaint)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

// A task waiting for its answer with both time limits on: each second the window's timer ticks
// and the readouts are written again. Only what changed is painted (the answer-time clock's
// sweep); a readout that shows the same text paints nothing.
void BM_IdleSecondTick(benchmark::State& state) {
  Training t(1920, 1080, true);
  if (const std::string why = NotMeasurable(t); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::ScriptedBackend& backend = t.kit.Backend();
  int ticks = 0;
  t.window->OnAfterTick = [&ticks](TObject*) { ++ticks; };
  const int64_t framesBefore = Application->PaintedFrames();
  const int64_t pixelsBefore = Application->PaintedPixels();
  for (auto _ : state) {
    backend.Wait(1000);
    const int64_t end = backend.ScriptEnd();
    while (backend.Millis() < end) Application->HandleMessageUntil(end);
    // A new task after the answer time ran out is no longer idle: start the wait again.
    if (t.window->Engine().exercise.state != training_state::kAnswering) {
      state.SkipWithError("the task is no longer waiting for its answer");
      break;
    }
  }
  state.counters["ticks"] = ticks;
  state.counters["frames_per_tick"] =
      benchmark::Counter(static_cast<double>(Application->PaintedFrames() - framesBefore),
                         benchmark::Counter::kAvgIterations);
  state.counters["pixels_per_tick"] =
      benchmark::Counter(static_cast<double>(Application->PaintedPixels() - pixelsBefore),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleSecondTick)->Iterations(150)->Unit(benchmark::kMicrosecond);

// The keys of a thirty-minute training: after the first task has come, every 4.6 s the cursor
// moves down, the option under it goes in and Enter confirms, to the end of the training time.
std::string ThirtyMinuteScript() {
  std::string script = "wait 9000\n";
  for (int t = 9000; t < 1800000; t += 4600)
    script += "key Down\nwait 300\nkey Insert\nwait 300\nkey Enter\nwait 4000\n";
  return script + "wait 5000\n";
}

// The whole training, window shown modally until its time is up, as the host runs it: the
// time of one training, its frames and the pixels painted. A lower threshold of 0 keeps the
// level whatever share the keys get right, so the training runs its whole thirty minutes.
void BM_ThirtyMinuteTraining(benchmark::State& state) {
  const std::string script = ThirtyMinuteScript();
  int64_t frames = 0;
  int64_t pixels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto kit = std::make_unique<testkit::ScriptedToolkit>(static_cast<int>(state.range(0)),
                                                          static_cast<int>(state.range(1)));
    auto* settings = Application->CreateForm<TQuendilorovexPanelForm>(Application);
    auto* window = Application->CreateForm<TQuendilorovexMainForm>(Application);
    window->Engine().writeLog = nullptr;
    settings->CkCzasTreningu->SetChecked(true);
    settings->ECzasTreningu->SetText("30");
    settings->EPoziomNizszy->SetText("0");
    kit->Backend().LoadScript(script);
    const int64_t framesBefore = Application->PaintedFrames();
    const int64_t pixelsBefore = Application->PaintedPixels();
    state.ResumeTiming();
    window->ShowModal();
    state.PauseTiming();
    frames += Application->PaintedFrames() - framesBefore;
    pixels += Application->PaintedPixels() - pixelsBefore;
    const int64_t ended = kit->Backend().Millis();
    const bool archived = window->Engine().archive.status == 0;
    delete window;
    delete settings;
    kit.reset();
    if (!archived) {
      state.SkipWithError("no archive beside the program");
      break;
    }
    if (ended < 1800000) {
      state.SkipWithError("the training ended before its thirty minutes");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["pixels_per_frame"] =
      frames > 0 ? static_cast<double>(pixels) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ThirtyMinuteTraining)
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
