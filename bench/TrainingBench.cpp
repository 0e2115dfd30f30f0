// The exercise window on the scripted backend at 1920 x 1080 with the real archive: the time
// from a key press (Insert and Delete moving an answer of a four-pairs task back and forth)
// to the next presented frame, and a full repaint of the board.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "settings/Panelcont.h"
#include "support/TestKit.h"
#include "training/QuendilorovexForm.h"
#include "ui/Application.h"
#include "ui/CheckBox.h"
#include "ui/Edit.h"
#include "ui/UpDown.h"

namespace {

// A training shown on a four-pairs task, waiting for an answer.
struct Training {
  testkit::ScriptedToolkit kit{1920, 1080};
  TQuendilorovexPanelForm* settings = nullptr;
  TQuendilorovexMainForm* window = nullptr;

  Training() {
    settings = Application->CreateForm<TQuendilorovexPanelForm>(Application);
    window = Application->CreateForm<TQuendilorovexMainForm>(Application);
    window->engine.writeLog = nullptr;
    settings->EPoziom->SetText("6");
    settings->UDPoziom->SetPosition(6);
    settings->CkCzasTreningu->SetChecked(false);
    settings->CkCzasReakcji->SetChecked(false);
    window->Show();
    RunFor(7000);
  }
  ~Training() {
    delete window;
    delete settings;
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
  if (t.window->engine.archive.status != 0)
    return "no archive at " + t.window->engine.archive.path + ": " + t.window->engine.archive.error;
  if (t.window->Task().state != training_state::kAnswering) return "the training is not answering";
  return {};
}

void BM_KeyToPresentedFrame(benchmark::State& state) {
  Training t;
  if (const std::string why = NotMeasurable(t); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  platform::ScriptedBackend& backend = t.kit.Backend();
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
}
BENCHMARK(BM_KeyToPresentedFrame)->Unit(benchmark::kMillisecond);

void BM_FullBoardRepaint(benchmark::State& state) {
  Training t;
  if (const std::string why = NotMeasurable(t); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    Application->InvalidateScreen();
    Application->PaintScreen();
  }
}
BENCHMARK(BM_FullBoardRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
