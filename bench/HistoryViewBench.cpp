// The host's history view over 10,000 stored trainings of one patient: reading them from the
// store, filling the table and the chart, and painting the whole host window once.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "HostForm.h"
#include "platform/scripted/ScriptedBackend.h"
#include "support/MemoryResultsStore.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Edit.h"
#include "views/HistoryView.h"

namespace {

constexpr int kTrainings = 10000;

// Presenting a frame copies it for tests to inspect; the benchmark measures painting only.
class NoPresentBackend : public platform::ScriptedBackend {
 public:
  NoPresentBackend() : ScriptedBackend(45000.0, 1920, 1080) {}
  void Present(const platform::Frame&) override {}
};

void FillStore(MemoryResultsStore& store) {
  const std::string props =
      "QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; "
      "QuendilorovexCkPoziom=1; QuendilorovexEPoziom=4; QuendilorovexECzasTreningu=30; ";
  std::string error;
  for (int i = 0; i < kTrainings; ++i) {
    StoredTraining t;
    t.patient = 7;
    t.visit = i + 1;
    t.startStamp = 45000.0 + i * 0.5;
    t.workTime = 0.01;
    t.levelStart = 1 + i % 9;
    t.levelStop = 1 + (i + 1) % 9;
    t.total = 20;
    t.correct = 10 + i % 11;
    t.incorrect = t.total - t.correct;
    t.score = static_cast<float>((i * 37) % 200 - 100);
    t.reactionAvg = 3.0f;
    t.propsText = props;
    store.Store(t, error);
  }
}

void BM_HistoryViewOpenAndPaint(benchmark::State& state) {
  platform::InstallBackend(std::make_unique<NoPresentBackend>());
  InitializeToolkit();
  MemoryResultsStore store;
  FillStore(store);
  auto* form = Application->CreateForm<THostForm>();
  form->PatientEdit()->SetText("7");
  form->SetResultsStore(&store);
  form->Show();
  Application->PaintScreen();
  for (auto _ : state) {
    form->ShowPatientHistory(7);
    Application->PaintScreen();
  }
  benchmark::DoNotOptimize(form->HistoryView()->Trainings().size());
  FinalizeToolkit();
  platform::ReleaseBackend();
}
BENCHMARK(BM_HistoryViewOpenAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
