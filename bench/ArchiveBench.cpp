// The archive reader's costs: opening the archive (one read of the directory, sorting it), a
// thousand lookups by name, and, beside them, reading the whole file's bytes once, which is
// what the reader avoids by keeping the file open and reading entries one by one.
//
// Measures the shipped archive when the build produced it next to this program (or in
// build/bin of the source tree); otherwise it makes an archive of similar shape in a
// temporary file: a material text, the spoken sounds and the loudspeaker and clock pictures.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/Cp1250.h"
#include "material/Resdatfile.h"
#include "platform/Files.h"

namespace {

void PutInt32(std::string& out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

std::string SynthesiseArchive() {
  std::vector<std::pair<std::string, size_t>> entries = {
      {"yvk_Quendilorovex.txt", 40000},
      {"Proszę ułożyć obok siebie wyrażenia o podobnym znaczeniu.wav"_w, 120000},
      {"Proszę wybrać właściwe wyrażenie.wav"_w, 90000},
      {"_ping_dobrze.wav", 20000},
      {"_ping_zle.wav", 20000},
      {"minął czas.wav"_w, 50000},
      {"proszę poprawić.wav"_w, 50000},
      {"prawidłowe wykonanie.wav"_w, 60000},
      {"std\\_głośnik.bmp"_w, 30000},
  };
  for (int piece = 0; piece < 8; ++piece) {
    for (int picture = 0; picture < 10; ++picture) {
      char name[32];
      std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", piece, picture * 6);
      entries.emplace_back(name, 8000);
    }
  }
  size_t directory = 4;
  for (const auto& e : entries) directory += 4 + e.first.size() + 1 + 12;
  std::string out;
  PutInt32(out, static_cast<int32_t>(entries.size()));
  size_t at = directory;
  for (const auto& e : entries) {
    PutInt32(out, static_cast<int32_t>(4 + e.first.size() + 1 + 12));
    out += e.first;
    out.push_back('\0');
    PutInt32(out, static_cast<int32_t>(at));
    PutInt32(out, static_cast<int32_t>(e.second));
    PutInt32(out, 255);
    at += e.second;
  }
  for (const auto& e : entries) out.append(e.second, 'x');
  return out;
}

// The archive under measurement, found or made once for the whole run.
const std::string& ArchiveFile() {
  static const std::string path = [] {
    for (const std::string& candidate :
         {platform::ExecutableFolder() + "/yvk_Quendilorovex.dat",
          std::string(BENCH_SOURCE_DIR) + "/build/bin/yvk_Quendilorovex.dat"}) {
      if (platform::FileExists(candidate)) return candidate;
    }
    std::string made = "/tmp/archive_bench_" + std::to_string(::getpid()) + ".dat";
    std::ofstream(made, std::ios::binary) << SynthesiseArchive();
    std::atexit([] { std::remove(ArchiveFile().c_str()); });
    return made;
  }();
  return path;
}

void Describe(benchmark::State& state, const RESDATFILE& archive) {
  state.counters["entries"] = static_cast<double>(archive.entries.size());
  state.counters["fileBytes"] = static_cast<double>(archive.fileSize);
  state.SetLabel(ArchiveFile());
}

void BM_OpenArchive(benchmark::State& state) {
  for (auto _ : state) {
    RESDATFILE archive(ArchiveFile());
    benchmark::DoNotOptimize(archive.entries.data());
  }
  RESDATFILE archive(ArchiveFile());
  Describe(state, archive);
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMicrosecond);

void BM_ThousandLookups(benchmark::State& state) {
  RESDATFILE archive(ArchiveFile());
  // The names as callers spell them: in upper case, so that the lookup lower-cases them.
  std::vector<std::string> names;
  for (const FILEENTRY& entry : archive.entries) names.push_back(UpperCase(entry.name));
  names.push_back("nothing.wav");
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < 1000; ++i) found += archive.FindEntry(names[i % names.size()]) >= 0;
    benchmark::DoNotOptimize(found);
  }
  Describe(state, archive);
}
BENCHMARK(BM_ThousandLookups)->Unit(benchmark::kMicrosecond);

void BM_ReadMaterialStream(benchmark::State& state) {
  RESDATFILE archive(ArchiveFile());
  for (auto _ : state) {
    memistream text(archive, "yvk_Quendilorovex.txt", false);
    benchmark::DoNotOptimize(text.buffer.data());
  }
  Describe(state, archive);
}
BENCHMARK(BM_ReadMaterialStream)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeFileOnce(benchmark::State& state) {
  for (auto _ : state) {
    std::string bytes;
    platform::ReadWholeFile(ArchiveFile(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  RESDATFILE archive(ArchiveFile());
  Describe(state, archive);
}
BENCHMARK(BM_ReadWholeFileOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
