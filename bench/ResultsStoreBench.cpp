// The workstation's reading side over 10,000 stored trainings of one patient: the history read
// from the database, the CSV export and the PDF report, each from the file to the file. And
// storing one training, each in its own transaction, as the session does after a training.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/CsvExport.h"
#include "export/PdfReport.h"
#include "store/SqliteResultsStore.h"

namespace {

constexpr int kTrainings = 10000;
constexpr int32_t kPatient = 12;

// A folder of the run's own, removed when the program ends.
struct TBenchFolder {
  TBenchFolder()
      : path((std::filesystem::temp_directory_path() /
              ("results-bench-" + std::to_string(::getpid())))
                 .string()) {
    std::filesystem::create_directories(path);
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

std::string Folder() {
  static const TBenchFolder folder;
  return folder.path;
}

// The database with its 10,000 trainings, filled once in one transaction through the store's
// own schema (storing them one by one is measured apart).
std::string FilledDatabase() {
  static const std::string path = [] {
    const std::string file = Folder() + "/filled.sqlite3";
    std::string error;
    SqliteResultsStore::Open(file, error);  // creates the schema
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO trainings (training_key, patient, visit, start_stamp,"
                       " work_time, pause_time, level_start, level_stop, correct, incorrect,"
                       " total, time_exceeded, pauses, sound_repeats, retries, score,"
                       " reaction_min, reaction_max, reaction_avg, percent, user_break,"
                       " script_text, props_text, module_name, stored_at) VALUES (?1, ?2, ?3,"
                       " ?4, 0.0125, 0.0004, ?5, ?6, 11, 5, 16, 2, 1, 0, 3, ?7, 1.5, 9.5, 3.25,"
                       " 99, 0, '', ?8, 'Quendilorovex', ?4)",
                       -1, &insert, nullptr);
    const std::string props =
        "QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; "
        "QuendilorovexCkCzasReakcji=0; QuendilorovexCkCzasTreningu=1; QuendilorovexEPoziom=4; "
        "QuendilorovexECzasTreningu=30; QuendilorovexUDPoziom=4; QuendilorovexUDCzasTreningu=30; ";
    for (int i = 0; i < kTrainings; ++i) {
      const std::string key = "bench-" + std::to_string(i);
      sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 2, kPatient);
      sqlite3_bind_int(insert, 3, i + 1);
      sqlite3_bind_double(insert, 4, 45000.0 + i * 0.7);
      sqlite3_bind_int(insert, 5, 1 + i % 9);
      sqlite3_bind_int(insert, 6, 2 + i % 9);
      sqlite3_bind_double(insert, 7, (i * 37) % 200 - 100);
      sqlite3_bind_text(insert, 8, props.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
  }();
  return path;
}

void HistoryRead(benchmark::State& state) {
  std::string error;
  auto store = SqliteResultsStore::Open(FilledDatabase(), error);
  std::vector<StoredTraining> rows;
  for (auto _ : state) {
    store->History(kPatient, rows, error);
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["trainings"] = static_cast<double>(rows.size());
}
BENCHMARK(HistoryRead)->Unit(benchmark::kMillisecond);

// What `host --export-csv FILE --patient 12` does once the program is up.
void CsvExportOf10000(benchmark::State& state) {
  std::string error;
  const std::string out = Folder() + "/export.csv";
  for (auto _ : state) {
    auto store = SqliteResultsStore::Open(FilledDatabase(), error);
    std::vector<StoredTraining> rows;
    store->History(kPatient, rows, error);
    if (!WriteWholeFile(out, TrainingsCsv(rows), error)) state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(CsvExportOf10000)->Unit(benchmark::kMillisecond);

// What `host --report FILE.pdf --patient 12` does once the program is up.
void PdfReportOf10000(benchmark::State& state) {
  std::string error;
  const std::string out = Folder() + "/report.pdf";
  const std::vector<std::string> settings = {"Poziom trudności: 4", "Czas treningu: 30 min"};
  for (auto _ : state) {
    auto store = SqliteResultsStore::Open(FilledDatabase(), error);
    std::vector<StoredTraining> rows;
    store->History(kPatient, rows, error);
    if (!WritePdfReport(out, kPatient, rows, settings, {}, error))
      state.SkipWithError(error.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(PdfReportOf10000)->Unit(benchmark::kMillisecond);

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
