// What read-aloud costs: one proverb of the hardest level spoken into a wave image at the
// preferred rate, by a synthesiser reloaded for each text (the wave then depends on the text
// alone) and by one that stays loaded; and the first use, which loads the library and the
// Polish voice and has it say a word.

#include <benchmark/benchmark.h>

#include <string>

#include "base/Cp1250.h"
#include "platform/Speech.h"

namespace {

const std::string& Proverb() {
  static const std::string text = "Czym skorupka za młodu nasiąknie, tym na starość trąci"_w;
  return text;
}

void SpeakProverb(benchmark::State& state, platform::SpeechReload reload) {
  platform::SpeechSource source;
  source.reload = reload;
  platform::ConfigureSpeech(source);
  if (!platform::SpeechAvailable()) {
    state.SkipWithError(("speech unavailable: " + platform::SpeechUnavailableReason()).c_str());
    return;
  }
  int64_t spokenMs = 0;
  for (auto _ : state) {
    const platform::SpokenText spoken =
        platform::SynthesiseSpeech(Proverb(), platform::kSpeechRatePreferred);
    if (!spoken.Ok()) {
      state.SkipWithError(spoken.failure.c_str());
      break;
    }
    spokenMs = spoken.durationMs;
    benchmark::DoNotOptimize(spoken.wave.data());
  }
  state.counters["spoken_ms"] = static_cast<double>(spokenMs);
  platform::ConfigureSpeech({});
}

void BM_SpeakProverbReloadedForEachText(benchmark::State& state) {
  SpeakProverb(state, platform::SpeechReload::EachText);
}
BENCHMARK(BM_SpeakProverbReloadedForEachText)->Unit(benchmark::kMillisecond);

void BM_SpeakProverbKeptLoaded(benchmark::State& state) {
  SpeakProverb(state, platform::SpeechReload::Never);
}
BENCHMARK(BM_SpeakProverbKeptLoaded)->Unit(benchmark::kMillisecond);

void BM_SpeechFirstUse(benchmark::State& state) {
  for (auto _ : state) {
    platform::ConfigureSpeech({});
    benchmark::DoNotOptimize(platform::SpeechAvailable());
  }
  platform::ConfigureSpeech({});
}
BENCHMARK(BM_SpeechFirstUse)->Unit(benchmark::kMillisecond);

}  // namespace
