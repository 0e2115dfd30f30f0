#pragma once
// Read-aloud: Polish speech synthesised in memory, as a wave image that the sound path plays
// exactly as it plays the archive's waves (Backend::PlaySoundMemory). The synthesiser is the
// espeak-ng library with its Polish voice, loaded with dlopen at the first use: libui.so does
// not link it, so that a machine without it runs everything else as before and only says that
// speech is unavailable, and why.
//
// One synthesiser serves the process (the library keeps its state in globals); call these from
// one thread, the user interface's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Speaking rates in words a minute: the synthesiser's own range, and the rate that patients
// with aphasia preferred to slower and faster ones.
constexpr int kSpeechRateMin = 80;
constexpr int kSpeechRateMax = 450;
constexpr int kSpeechRatePreferred = 150;

// Whether each text is spoken by a newly loaded synthesiser. The voice's slight pitch flutter
// runs on from one text to the next inside the library, so that a synthesiser that stays
// loaded gives a text a wave that differs, and its length by some milliseconds, with what it
// spoke before.
enum class SpeechReload {
  EachText,  // the wave depends on the text and the rate alone; a few milliseconds a text more
  Never,     // loaded once: no reloading, for a long session where the exact wave matters not
};

// Where speech comes from. The defaults are the system's library and its own data folder.
struct SpeechSource {
#ifdef _WIN32
  // espeak-ng's DLL beside the program, or on Windows' search path.
  std::string library = "libespeak-ng.dll";
#else
  std::string library = "libespeak-ng.so.1";
#endif
  std::string dataFolder;  // a folder holding the voices' data; empty: the library's own
  SpeechReload reload = SpeechReload::EachText;
};

// Unloads the synthesiser and takes `source` for the next use (tests point it at a library or
// a data folder that is not there; the defaults put the system's back).
void ConfigureSpeech(const SpeechSource& source);
// Changes only whether the synthesiser is reloaded for each text, keeping its library and data
// folder (and, when it is loaded, the synthesiser itself).
void SetSpeechReload(SpeechReload reload);

// Whether texts can be spoken: the first call loads the library and the Polish voice and has
// it say a word. Without it, SpeechUnavailableReason says in a few words what is missing (the
// library, its data, the Polish voice); it is empty while speech is available.
bool SpeechAvailable();
std::string SpeechUnavailableReason();

// A spoken text: a RIFF/WAVE image of 16-bit mono PCM at the synthesiser's rate, complete
// (header and samples), and its duration as CheckWave reads it.
struct SpokenText {
  std::vector<uint8_t> wave;  // empty when the text has nothing to say (blank, or silent)
  int64_t durationMs = 0;
  std::string failure;  // why nothing could be spoken; empty when it worked
  bool Ok() const { return failure.empty(); }
};

// Speaks `text` (Windows-1250, as the module holds it) at `wordsPerMinute`, clamped to
// kSpeechRateMin .. kSpeechRateMax. The text is read as plain text: markup and phoneme codes in
// it are spoken or skipped as characters, never obeyed. A text that would last longer than a
// wave may (kMaxWaveMs) fails rather than being cut.
SpokenText SynthesiseSpeech(std::string_view text, int wordsPerMinute);

}  // namespace platform
