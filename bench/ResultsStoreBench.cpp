// The workstation's reading side over 100,000 stored trainings of one patient (BigStore.h): the
// history read from the database, the CSV export and the PDF report, each from the file to the
// file. And storing one training, each in its own transaction, as the session does after a
// training.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BigStore.h"
#include "export/CsvExport.h"
#include "export/PdfReport.h"
#include "store/SqliteResultsStore.h"

namespace {

using bench::BigStoreFile;
using bench::kBigPatient;

constexpr int32_t kPatient = kBigPatient;

std::string Folder() { return bench::BigStoreFolder(); }

void HistoryRead(benchmark::State& state) {
  std::string error;
  auto store = SqliteResultsStore::Open(BigStoreFile(), error);
  std::vector<StoredTraining> rows;
  for (auto _ : state) {
    store->History(kPatient, rows, error);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["trainings"] = static_cast<double>(rows.size());
}
BENCHMARK(HistoryRead)->Unit(benchmark::kMillisecond);

// What `host --export-csv FILE --patient 12` does once the program is up: the rows streamed
// from the store into the file.
void CsvExportOf100000(benchmark::State& state) {
  std::string error;
  const std::string out = Folder() + "/export.csv";
  for (auto _ : state) {
    auto store = SqliteResultsStore::Open(BigStoreFile(), error);
    CsvFile file;
    std::vector<std::string> cells;
    const bool ok = file.Open(out, error) && file.Row(TrainingCsvHeader()) &&
                    store->ForEachTraining(
                        kPatient, WithAnswers::No,
                        [&](const StoredTraining& t) {
                          TrainingCsvCells(t, cells);
                          return file.Row(cells);
                        },
                        error) &&
                    file.Commit(error);
    if (!ok) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(CsvExportOf100000)->Unit(benchmark::kMillisecond);

// What `host --report FILE.pdf --patient 12` does once the program is up: the trainings read
// twice, to count the pages and to draw them, a chunk at a time.
void PdfReportOf100000(benchmark::State& state) {
  std::string error;
  const std::string out = Folder() + "/report.pdf";
  const std::vector<std::string> settings = {"Poziom trudności: 4", "Czas treningu: 30 min"};
  for (auto _ : state) {
    auto store = SqliteResultsStore::Open(BigStoreFile(), error);
    const ReportTrainings trainings = [&store](const TrainingSink& sink, std::string& why) {
      return store->ForEachTraining(kPatient, WithAnswers::No, sink, why);
    };
    if (!WritePdfReport(out, kPatient, trainings, settings, {}, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(PdfReportOf100000)->Unit(benchmark::kMillisecond);

// One training stored in its own transaction, synchronised to the disk as the session does it.
void StoreOneTraining(benchmark::State& state) {
  std::string error;
  auto store = SqliteResultsStore::Open(Folder() + "/stored.sqlite3", error);
  StoredTraining t;
  t.patient = kPatient;
  t.propsText = "QuendilorovexEPoziom=4; ";
  for (auto _ : state) {
    t.trainingKey.clear();
    if (!store->Store(t, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(StoreOneTraining)->Unit(benchmark::kMicrosecond);

}  // namespace
