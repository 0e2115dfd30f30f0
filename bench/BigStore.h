#pragma once
// A results file with a big history for the workstation's benchmarks: 100,000 trainings of one
// patient, each with the settings text of a real training (1.1 KB) and the task set it ran on,
// written once per run in one transaction through the store's own schema, in a folder of the
// run's own that goes when the program ends.

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/SqliteResultsStore.h"

namespace bench {

constexpr int kBigHistory = 100000;
constexpr int32_t kBigPatient = 12;

// The settings text the module writes for a training with every option shown.
inline const std::string& RealSettingsText() {
  static const std::string text =
      "QuendilorovexCBInfoPanel=poziom; QuendilorovexCBSzybkosc=normalne; "
      "QuendilorovexCkCzasReakcji=0; QuendilorovexCkCzasTreningu=1; QuendilorovexCkEkran=0; "
      "QuendilorovexCkInformacjaSluchowa=0; QuendilorovexCkInformacjaWzrokowa=1; "
      "QuendilorovexCkInformacjaZmianyPoziomu=0; QuendilorovexCkKlawiatura=1; "
      "QuendilorovexCkLiczbaPoprawek=1; QuendilorovexCkMysz=1; QuendilorovexCkPanel=0; "
      "QuendilorovexCkPoziom=1; QuendilorovexCkPoziomMaterial=0; QuendilorovexECzasReakcji=3; "
      "QuendilorovexECzasTreningu=30; QuendilorovexELiczbaPoprawek=2; "
      "QuendilorovexEOdpowiednik=1; QuendilorovexEPoziom=1; QuendilorovexEPoziomAktualny=60-80; "
      "QuendilorovexEPoziomMaterial=1; QuendilorovexEPoziomNizszy=60; "
      "QuendilorovexEPoziomWyzszy=80; QuendilorovexEZbiorczy=1; QuendilorovexEZestawy=1; "
      "QuendilorovexRBAnaliza=0; QuendilorovexRBDetekcja=1; QuendilorovexRBOdpowiednik=1; "
      "QuendilorovexRBZestawy=0; QuendilorovexUDCzasReakcji=3; QuendilorovexUDCzasTreningu=30; "
      "QuendilorovexUDLiczbaPoprawek=2; QuendilorovexUDPoziom=1; QuendilorovexUDPoziomMaterial=1; "
      "QuendilorovexUDPoziomNizszy=60; QuendilorovexUDPoziomWyzszy=80; ";
  return text;
}

// A folder of the run's own, removed when the program ends.
struct TBenchFolder {
  explicit TBenchFolder(const std::string& name)
      : path((std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
                 .string()) {
    std::filesystem::create_directories(path);
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
  std::string path;
};

inline const std::string& BigStoreFolder() {
  static const TBenchFolder folder("big-store-bench");
  return folder.path;
}

// The file with `trainings` trainings of kBigPatient, filled on the first call for that count.
inline std::string BigStoreFile(int trainings = kBigHistory) {
  const std::string file = BigStoreFolder() + "/history-" + std::to_string(trainings) + ".sqlite3";
  if (std::filesystem::exists(file)) return file;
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
                     " script_text, props_text, module_name, stored_at, category, set_kind,"
                     " set_file, set_digest, material_levels) VALUES (?1, ?2, ?3,"
                     " ?4, 0.0125, 0.0004, ?5, ?6, ?7, ?8, 16, 2, 1, 0, 3, ?9, 1.5, 9.5, 3.25,"
                     " 99, 0, '', ?10, 'Quendilorovex', ?4 + 0.02, 'options', 'main',"
                     " 'Quendilorovex.dat',"
                     " '9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08', 10)",
                     -1, &insert, nullptr);
  for (int i = 0; i < trainings; ++i) {
    const std::string key = "bench-" + std::to_string(i);
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, kBigPatient);
    sqlite3_bind_int(insert, 3, i + 1);
    sqlite3_bind_double(insert, 4, 45000.0 + i * 0.01);
    sqlite3_bind_int(insert, 5, 1 + i % 9);
    sqlite3_bind_int(insert, 6, 1 + (i + 1) % 9);
    sqlite3_bind_int(insert, 7, 6 + i % 11);
    sqlite3_bind_int(insert, 8, 10 - i % 11);
    sqlite3_bind_double(insert, 9, (i * 37) % 200 - 100);
    sqlite3_bind_text(insert, 10, RealSettingsText().c_str(), -1, SQLITE_STATIC);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return file;
}

}  // namespace bench
