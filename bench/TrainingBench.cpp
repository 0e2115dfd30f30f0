// The exercise window on the scripted backend at 1920 x 1080 with the real archive: the time
// from a key press (Insert and Delete moving an answer of a four-pairs task back and forth)
// to the next presented frame, and a full repaint of the board.

#include <benchmark/benchmark.h>

#include <memory>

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

void BM_KeyToPresentedFrame(benchmark::State& state) {
  Training t;
  if (t.window->Task().state != training_state::kAnswering) {
    state.SkipWithError("the training is not answering");
    return;
  }
  platform::ScriptedBackend& backend = t.kit.Backend();
  bool placed = false;
  for (auto _ : state) {
    const int before = backend.PresentCount();
    backend.Key(placed ? vk::Delete : vk::Insert);
    placed = !placed;
    while (backend.PresentCount() == before) Application->HandleMessageUntil(backend.ScriptEnd());
  }
}
BENCHMARK(BM_KeyToPresentedFrame)->Unit(benchmark::kMillisecond);

void BM_FullBoardRepaint(benchmark::State& state) {
  Training t;
  for (auto _ : state) {
    Application->InvalidateScreen();
    Application->PaintScreen();
  }
}
BENCHMARK(BM_FullBoardRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
