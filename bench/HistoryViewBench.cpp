// The host's history view of a patient with 100,000 stored trainings (BigStore.h): entering the
// patient, which reads the newest page of the table and the chart's points from the results
// file, and painting the whole host window once.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BigStore.h"
#include "HostForm.h"
#include "platform/scripted/ScriptedBackend.h"
#include "store/SqliteResultsStore.h"
#include "ui/Application.h"
#include "ui/Edit.h"
#include "views/HistoryView.h"

namespace {

// Presenting a frame copies it for tests to inspect; the benchmark measures painting only.
class NoPresentBackend : public platform::ScriptedBackend {
 public:
  NoPresentBackend() : ScriptedBackend(45000.0, 1920, 1080) {}
  void Present(const platform::Frame&) override {}
};

void BM_HistoryViewOpenAndPaint(benchmark::State& state) {
  std::string error;
  auto store = SqliteResultsStore::Open(bench::BigStoreFile(), error);
  if (store == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  platform::InstallBackend(std::make_unique<NoPresentBackend>());
  InitializeToolkit();
  auto* form = Application->CreateForm<THostForm>();
  form->PatientEdit()->SetText(std::to_string(bench::kBigPatient));
  form->SetResultsStore(store.get());
  form->Show();
  Application->PaintScreen();
  for (auto _ : state) {
    form->ShowPatientHistory(bench::kBigPatient);
    Application->PaintScreen();
  }
  state.counters["trainings"] = static_cast<double>(form->HistoryView()->TotalCount());
  state.counters["rows read"] = static_cast<double>(form->HistoryView()->Trainings().size());
  FinalizeToolkit();
  platform::ReleaseBackend();
}
BENCHMARK(BM_HistoryViewOpenAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace
