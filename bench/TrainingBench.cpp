// The exercise window on the scripted backend with the real archive, at 1920 x 1080 and at
// 3840 x 2160: the time from a key press (Insert and Delete moving an answer of a four-pairs
// task back and forth) to the next presented frame through the damaged region, a full repaint
// of the board, and the one-second ticks of a task waiting for its answer.

#include <benchmark/benchmark.h>

#include <memory>

#include "TrainingScreen.h"
#include "platform/scripted/TestKit.h"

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

void BM_KeyToPresentedFrame(benchmark::State& state) {
  Training t(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (t.window->Task().state != training_state::kAnswering) {
    state.SkipWithError("the training is not answering");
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
    while (backend.PresentCount() == before) Application->HandleMessageUntil(backend.ScriptEnd());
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
    if (t.window->Task().state != training_state::kAnswering) {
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

}  // namespace
