// The clinic's server as the results store, on the server of ANALOGIE_TEST_PG (for example
// `tools/pg-test-server.sh run build/bin/benchmarks --benchmark_filter=Postgres`): 1,000
// trainings that waited in a workstation's outbox sent when the server is back, each in its
// own transaction, and the history of a patient with 10,000 trainings on the server read as
// the window reads it. Without a server they are left out with one line saying so.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/Outbox.h"
#include "store/PostgresResultsStore.h"

namespace {

constexpr int kWaiting = 1000;
constexpr int kHistory = 10000;
constexpr int32_t kPatient = 12;

std::string AdminUri() {
  const char* uri = std::getenv("ANALOGIE_TEST_PG");
  return uri != nullptr ? uri : "";
}

bool Execute(const std::string& uri, const std::string& sql) {
  PGconn* conn = PQconnectdb(uri.c_str());
  PGresult* result = PQexec(conn, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  if (!ok) std::fprintf(stderr, "%s: %s", sql.c_str(), PQerrorMessage(conn));
  PQclear(result);
  PQfinish(conn);
  return ok;
}

// A database and a folder of the run's own, removed when the program ends.
struct TBenchServer {
  TBenchServer()
      : name("bench_" + std::to_string(::getpid())),
        folder((std::filesystem::temp_directory_path() / name).string()) {
    std::filesystem::create_directories(folder);
    Execute(AdminUri(), "CREATE DATABASE " + name);
    PQconninfoOption* options = PQconninfoParse(AdminUri().c_str(), nullptr);
    std::string host, port, user;
    for (const PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
      const std::string value = o->val != nullptr ? o->val : "";
      if (std::string(o->keyword) == "host") host = value;
      if (std::string(o->keyword) == "port") port = value;
      if (std::string(o->keyword) == "user") user = value;
    }
    PQconninfoFree(options);
    uri = !host.empty() && host[0] == '/'
              ? "postgresql://" + user + "@/" + name + "?host=" + host +
                    (port.empty() ? "" : "&port=" + port)
              : "postgresql://" + user + "@" + host + (port.empty() ? "" : ":" + port) + "/" + name;
  }
  ~TBenchServer() {
    Execute(AdminUri(), "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string name, folder, uri;
};

TBenchServer& Server() {
  static TBenchServer server;
  return server;
}

StoredTraining Training(int i) {
  StoredTraining t;
  t.patient = kPatient;
  t.visit = i + 1;
  t.startStamp = 45000.0 + i * 0.7;
  t.storedAt = t.startStamp + 0.02;
  t.levelStart = 1 + i % 9;
  t.levelStop = 2 + i % 9;
  t.total = 16;
  t.correct = 11;
  t.score = static_cast<float>((i * 37) % 200 - 100);
  t.propsText =
      "QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; "
      "QuendilorovexCkCzasReakcji=0; QuendilorovexEPoziom=4; QuendilorovexUDPoziom=4; ";
  t.moduleName = "Quendilorovex";
  return t;
}

std::unique_ptr<Outbox> MakeOutbox(const std::string& file, std::string& error) {
  auto local = SqliteResultsStore::Open(file, error);
  if (local == nullptr) return nullptr;
  return std::make_unique<Outbox>(std::move(local),
                                  std::make_unique<PostgresResultsStore>(Server().uri));
}

// What a workstation does when the server answers again after 1,000 trainings were kept.
void SendThousandAfterOutage(benchmark::State& state) {
  std::string error;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = Server().folder + "/outbox-" + std::to_string(round++) + ".sqlite3";
    auto box = MakeOutbox(file, error);
    bool ok = box != nullptr;
    for (int i = 0; ok && i < kWaiting; ++i) {
      StoredTraining t = Training(i);
      ok = box->Store(t, error);
    }
    // Connected before the clock runs: the connection is not what is measured.
    ok = ok && box->Server().Connect(error) && Execute(Server().uri, "TRUNCATE trainings");
    if (!ok) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    if (!box->Send(error) || box->Waiting() != 0) state.SkipWithError(error.c_str());
  }
  state.counters["trainings"] = kWaiting;
}

// The history of a patient with 10,000 trainings on the server, as the window reads it (the
// server's rows and what still waits on the workstation).
void HistoryOfTenThousand(benchmark::State& state) {
  std::string error;
  auto box = MakeOutbox(Server().folder + "/reader.sqlite3", error);
  if (box == nullptr || !box->Send(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Filled on the server itself: storing them one by one is what the other benchmark measures.
  Execute(Server().uri, "TRUNCATE trainings");
  const StoredTraining t = Training(0);
  Execute(Server().uri,
          "INSERT INTO trainings (training_key, patient, visit, start_stamp, work_time,"
          " pause_time, level_start, level_stop, correct, incorrect, total, time_exceeded,"
          " pauses, sound_repeats, retries, score, reaction_min, reaction_max, reaction_avg,"
          " percent, user_break, script_text, props_text, module_name, stored_at)"
          " SELECT 'bench-' || i, " +
              std::to_string(kPatient) +
              ", i + 1, 45000 + i * 0.7, 0.0125, 0.0004, 1 + i % 9, 2 + i % 9, 11, 5, 16, 2,"
              " 1, 0, 3, (i * 37) % 200 - 100, 1.5, 9.5, 3.25, 99, 0, '', '" +
              t.propsText + "', 'Quendilorovex', 45000.02 + i * 0.7 FROM generate_series(0, " +
              std::to_string(kHistory - 1) + ") AS i");
  std::vector<StoredTraining> rows;
  for (auto _ : state) {
    if (!box->History(kPatient, rows, error) || box->LastReadPossiblyIncomplete())
      state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["trainings"] = static_cast<double>(rows.size());
}

const bool registered = [] {
  if (AdminUri().empty()) {
    std::fprintf(stderr,
                 "The PostgreSQL benchmarks are left out: no server (ANALOGIE_TEST_PG=URI is not "
                 "set; tools/pg-test-server.sh run build/bin/benchmarks starts one).\n");
    return false;
  }
  benchmark::RegisterBenchmark("PostgresSendThousandAfterOutage", SendThousandAfterOutage)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::RegisterBenchmark("PostgresHistoryOfTenThousand", HistoryOfTenThousand)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
