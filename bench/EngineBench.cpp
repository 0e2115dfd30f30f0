// The engine's costs: parsing the shipped material text, and synthetic texts ten and a hundred
// times as large (the cost per byte must stay flat: parsing is linear), and drawing a whole
// block of tasks in each category until the block closes.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "KindMarks.h"
#include "base/Cp1250.h"
#include "material/Quendilorovex.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"

namespace {

// The shipped material as the archive holds it: Windows-1250, without the kind marks that the
// packers take out of the source into an entry of their own.
std::string ShippedMaterial() {
  std::ifstream file(std::string(BENCH_SOURCE_DIR) + "/assets/yvk_Quendilorovex.txt",
                     std::ios::binary);
  std::string text;
  for (std::string line; std::getline(file, line);)
    text += TakeKindMarks(Utf8ToCp1250(line)).line + "\n";
  return text;
}

// One engine for the whole program, with its log folder in a scratch folder and no log lines.
// The program folder is put back once it is made: the other benchmarks of the program open the
// real archive beside it. The clock stays for the engine's own dates.
CQuendilorovex& Engine() {
  static CQuendilorovex* engine = [] {
    if (!platform::HasBackend())
      platform::InstallBackend(std::make_unique<testsupport::FakeClock>(46023.5));
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "engine_bench";
    std::filesystem::create_directories(folder);
    platform::SetExecutableFolder(folder.string());
    auto* created = new CQuendilorovex((folder / "none.dat").string());
    created->writeLog = nullptr;
    platform::SetExecutableFolder("");
    return created;
  }();
  return *engine;
}

void ParseInto(CQuendilorovex& engine, const std::string& text) {
  engine.bank = CVektorPoziomow();
  std::istringstream in(text);
  engine.ParseMaterial(in);
}

// range(0): how many copies of the shipped material the text holds.
void BM_LoadMaterial(benchmark::State& state) {
  const std::string shipped = ShippedMaterial();
  std::string text;
  for (int64_t k = 0; k < state.range(0); ++k) text += shipped;
  CQuendilorovex& engine = Engine();
  for (auto _ : state) {
    ParseInto(engine, text);
    benchmark::DoNotOptimize(engine.bank.LevelCount());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["levels"] = engine.bank.LevelCount();
}
BENCHMARK(BM_LoadMaterial)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// range(0): 0 four options (level 1), 1 four pairs (level n + 1). One iteration draws every
// task of a block and the draw that closes it.
void BM_DrawWholeBlock(benchmark::State& state) {
  CQuendilorovex& engine = Engine();
  ParseInto(engine, ShippedMaterial());
  const int32_t n = engine.GetLevelLimit(1);
  const int32_t level = state.range(0) == 0 ? 0 : n;
  engine.props.level = level;
  engine.props.lowerPercent = 0;
  engine.props.upperPercent = 101;
  engine.random.Seed(1);
  const int32_t t = engine.bank.TaskCount(0);
  const int32_t draws = state.range(0) == 0 ? t : t / 4;
  for (auto _ : state) {
    engine.BeginTraining();
    for (int32_t k = 0; k <= draws; ++k) engine.NextTask(level);
    engine.blockList.clear();
    benchmark::DoNotOptimize(engine.exercise.answers);
  }
  state.counters["tasks"] = draws;
}
BENCHMARK(BM_DrawWholeBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
