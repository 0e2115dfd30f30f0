// speak [--rate WPM] TEXT [OUT.wav]
//   Says whether this machine can speak (and if not, why), speaks TEXT (UTF-8) with the Polish
//   voice at WPM words a minute (150 by default, 80 to 450) and prints the wave's length; with
//   OUT.wav, writes the wave there (nothing for a text with nothing to say). Exit code 0 when the
//   text was spoken, 1 when speech is unavailable or the text could not be spoken, 2 for a bad
//   command line.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Cp1250.h"
#include "platform/Speech.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: speak [--rate WPM] TEXT [OUT.wav]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rate = platform::kSpeechRatePreferred;
  int at = 1;
  if (at < argc && std::string(argv[at]) == "--rate") {
    if (at + 1 >= argc) return Usage();
    char* end = nullptr;
    const long wanted = std::strtol(argv[at + 1], &end, 10);
    if (end == argv[at + 1] || *end != '\0' || wanted < platform::kSpeechRateMin ||
        wanted > platform::kSpeechRateMax)
      return Usage();
    rate = static_cast<int>(wanted);
    at += 2;
  }
  if (argc - at < 1 || argc - at > 2) return Usage();
  const std::string text = argv[at];
  const char* out = argc - at == 2 ? argv[at + 1] : nullptr;

  if (!platform::SpeechAvailable()) {
    std::printf("speech unavailable: %s\n", platform::SpeechUnavailableReason().c_str());
    return 1;
  }
  const platform::SpokenText spoken = platform::SynthesiseSpeech(Utf8ToCp1250(text), rate);
  if (!spoken.Ok()) {
    std::printf("not spoken: %s\n", spoken.failure.c_str());
    return 1;
  }
  if (spoken.wave.empty()) {
    std::printf("nothing to say\n");
    return 0;
  }
  std::printf("spoken at %d words a minute: %lld ms, %zu bytes\n", rate,
              static_cast<long long>(spoken.durationMs), spoken.wave.size());
  if (out != nullptr) {
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(spoken.wave.data()),
               static_cast<std::streamsize>(spoken.wave.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "speak: cannot write %s\n", out);
      std::remove(out);
      return 1;
    }
  }
  return 0;
}
