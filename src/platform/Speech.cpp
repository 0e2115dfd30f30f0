#include "platform/Speech.h"

#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <utility>

#include "base/Cp1250.h"
#include "platform/Platform.h"

// The sanitizer build's leak checker: GCC says so with a macro, Clang with a feature.
#if defined(__SANITIZE_ADDRESS__)
#define SPEECH_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPEECH_LEAK_CHECKER 1
#endif
#endif
#ifdef SPEECH_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

namespace {

// The voice, and the word that proves at loading that it speaks: a voice whose dictionary is
// missing is selected without complaint and then says nothing at all.
constexpr const char* kVoice = "pl";
constexpr const char* kProbeWord = "tak";

// The libraries the synthesiser needs itself (its audio output, which synchronous synthesis
// never plays through, and its speed changer). They stay loaded while the synthesiser is
// reloaded for each text, so that a reload maps the synthesiser alone and not the dozens of
// sound-server and codec libraries behind its audio output.
constexpr const char* kResidentDependencies[] = {"libpcaudio.so.0", "libsonic.so.0"};

// Where the samples of the text being synthesised go. Synthesis is synchronous: the library
// calls back before espeak_ng_Synthesize returns, on the same thread.
struct Collector {
  std::vector<int16_t> samples;
  size_t limit = 0;
  bool tooLong = false;
  bool outOfMemory = false;
};
Collector* collecting = nullptr;

int Collect(short* wave, int count, espeak_EVENT* /*events*/) {
  if (collecting == nullptr) return 1;
  if (wave == nullptr || count <= 0) return 0;
  if (collecting->samples.size() + static_cast<size_t>(count) > collecting->limit) {
    collecting->tooLong = true;
    return 1;  // abort: the wave could not be played anyway
  }
  // Nothing may be thrown through the library's C frames.
  try {
    collecting->samples.insert(collecting->samples.end(), wave, wave + count);
  } catch (const std::bad_alloc&) {
    collecting->outOfMemory = true;
    return 1;
  }
  return 0;
}

// The library does not free everything it allocates (the selected voice, its audio output's
// handle, its speed changer's buffers) when it is taken down, and once it has been unloaded
// the leak checker of the sanitizer build can no longer tell its frames from anyone's. What is
// allocated during a call into it is therefore not reported: the library's own, and the
// samples that Collect appends to a vector that its owner frees.
template <class Call>
espeak_ng_STATUS IntoLibrary(Call call) {
#ifdef SPEECH_LEAK_CHECKER
  __lsan_disable();
  const espeak_ng_STATUS status = call();  // a C call: nothing is thrown past the enable
  __lsan_enable();
  return status;
#else
  return call();
#endif
}

// The library's functions the service calls, resolved by name.
struct Library {
  void* handle = nullptr;
  decltype(&espeak_ng_InitializePath) initializePath = nullptr;
  decltype(&espeak_ng_Initialize) initialize = nullptr;
  decltype(&espeak_ng_InitializeOutput) initializeOutput = nullptr;
  decltype(&espeak_ng_GetSampleRate) sampleRate = nullptr;
  decltype(&espeak_SetSynthCallback) setCallback = nullptr;
  decltype(&espeak_ng_SetVoiceByName) setVoice = nullptr;
  decltype(&espeak_ng_SetParameter) setParameter = nullptr;
  decltype(&espeak_ng_Synthesize) synthesize = nullptr;
  decltype(&espeak_ng_Terminate) terminate = nullptr;
  decltype(&espeak_ng_GetStatusCodeMessage) statusMessage = nullptr;
  decltype(&espeak_ng_PrintStatusCodeMessage) printStatus = nullptr;
  decltype(&espeak_ng_ClearErrorContext) clearContext = nullptr;
};

template <class F>
bool Resolve(void* handle, const char* name, F& function, std::string& missing) {
  function = reinterpret_cast<F>(dlsym(handle, name));
  if (function == nullptr && missing.empty()) missing = name;
  return function != nullptr;
}

bool ResolveAll(Library& lib, std::string& missing) {
  void* h = lib.handle;
  // Each is resolved, so that `missing` names the first absent one.
  bool all = Resolve(h, "espeak_ng_InitializePath", lib.initializePath, missing);
  all &= Resolve(h, "espeak_ng_Initialize", lib.initialize, missing);
  all &= Resolve(h, "espeak_ng_InitializeOutput", lib.initializeOutput, missing);
  all &= Resolve(h, "espeak_ng_GetSampleRate", lib.sampleRate, missing);
  all &= Resolve(h, "espeak_SetSynthCallback", lib.setCallback, missing);
  all &= Resolve(h, "espeak_ng_SetVoiceByName", lib.setVoice, missing);
  all &= Resolve(h, "espeak_ng_SetParameter", lib.setParameter, missing);
  all &= Resolve(h, "espeak_ng_Synthesize", lib.synthesize, missing);
  all &= Resolve(h, "espeak_ng_Terminate", lib.terminate, missing);
  all &= Resolve(h, "espeak_ng_GetStatusCodeMessage", lib.statusMessage, missing);
  all &= Resolve(h, "espeak_ng_PrintStatusCodeMessage", lib.printStatus, missing);
  all &= Resolve(h, "espeak_ng_ClearErrorContext", lib.clearContext, missing);
  return all;
}

std::string StatusText(const Library& lib, espeak_ng_STATUS status) {
  char text[256] = {};
  lib.statusMessage(status, text, sizeof text);
  return text;
}

// The library's own account of a failed initialisation, which names the file it could not
// read; printed into memory, since it has no other way to give it.
std::string ContextText(const Library& lib, espeak_ng_STATUS status,
                        espeak_ng_ERROR_CONTEXT context) {
#ifdef _WIN32
  // Windows has no stream into memory; the status names the failure well enough.
  (void)context;
  return StatusText(lib, status);
#else
  char* text = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return StatusText(lib, status);
  lib.printStatus(status, out, context);
  std::fclose(out);
  std::string message(text, size);
  std::free(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '.')) message.pop_back();
  return message.empty() ? StatusText(lib, status) : message;
#endif
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFFu);
  PutLe16(out, v >> 16);
}

std::vector<uint8_t> WaveImage(const std::vector<int16_t>& samples, int sampleRate) {
  constexpr uint32_t kHeaderBytes = 44;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> image;
  image.reserve(kHeaderBytes + dataBytes);
  image.insert(image.end(), {'R', 'I', 'F', 'F'});
  PutLe32(image, kHeaderBytes - 8 + dataBytes);
  image.insert(image.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe32(image, 16);
  PutLe16(image, 1);  // PCM
  PutLe16(image, 1);  // mono
  PutLe32(image, static_cast<uint32_t>(sampleRate));
  PutLe32(image, static_cast<uint32_t>(sampleRate) * 2);  // bytes a second
  PutLe16(image, 2);                                      // bytes a sample
  PutLe16(image, 16);                                     // bits a sample
  image.insert(image.end(), {'d', 'a', 't', 'a'});
  PutLe32(image, dataBytes);
  for (const int16_t sample : samples) PutLe16(image, static_cast<uint16_t>(sample));
  return image;
}

// The synthesiser of the process: the library, loaded or why not, and whether it has spoken
// since it was loaded. It is never unloaded at exit: the library may be in use to the end.
class Synthesiser {
 public:
  void Configure(const SpeechSource& source) {
    Unload();
    source_ = source;
    tried_ = false;
    reason_.clear();
  }

  void SetReload(SpeechReload reload) { source_.reload = reload; }

  bool Available() {
    if (!tried_) {
      tried_ = true;
      if (Load()) Probe();
    }
    return reason_.empty();
  }

  const std::string& Reason() {
    Available();
    return reason_;
  }

  SpokenText Speak(std::string_view text, int wordsPerMinute) {
    SpokenText spoken;
    if (!Available()) {
      spoken.failure = reason_;
      return spoken;
    }
    if (IsBlank(text)) return spoken;
    if (source_.reload == SpeechReload::EachText && spoke_) {
      Unload();
      if (!Load()) {
        spoken.failure = reason_;
        return spoken;
      }
    }
    Collector collector;
    const espeak_ng_STATUS status = Synthesise(
        Cp1250ToUtf8(text), std::clamp(wordsPerMinute, kSpeechRateMin, kSpeechRateMax), collector);
    if (collector.tooLong) {
      spoken.failure =
          "would last longer than the " + std::to_string(kMaxWaveMs / 1000) + " s a sound may last";
      return spoken;
    }
    if (collector.outOfMemory) {
      spoken.failure = "no memory for the wave";
      return spoken;
    }
    if (status != ENS_OK) {
      spoken.failure = "not synthesised: " + StatusText(lib_, status);
      return spoken;
    }
    const bool silent = std::all_of(collector.samples.begin(), collector.samples.end(),
                                    [](int16_t s) { return s == 0; });
    if (silent) return spoken;
    spoken.wave = WaveImage(collector.samples, sampleRate_);
    spoken.durationMs = WaveDurationMs(spoken.wave.data(), spoken.wave.size());
    return spoken;
  }

 private:
  bool Fail(std::string reason) {
    reason_ = std::move(reason);
    Unload();
    return false;
  }

  bool Load() {
    lib_ = Library{};
    lib_.handle = dlopen(source_.library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (lib_.handle == nullptr) {
      const char* why = dlerror();
      return Fail("no speech library " + source_.library + " (" + (why ? why : "not found") + ")");
    }
    std::string missing;
    if (!ResolveAll(lib_, missing))
      return Fail(source_.library + " is not the speech library (it has no " + missing + ")");
    KeepDependenciesLoaded();

    // Without a folder the library looks in its own places; with one that is not there it
    // would silently do the same, so a missing folder is named here.
    std::error_code error;
    if (!source_.dataFolder.empty() && !std::filesystem::is_directory(source_.dataFolder, error))
      return Fail("no speech data: no folder " + source_.dataFolder);
    lib_.initializePath(source_.dataFolder.empty() ? nullptr : source_.dataFolder.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = IntoLibrary([&] { return lib_.initialize(&context); });
    if (status != ENS_OK) {
      std::string why = ContextText(lib_, status, context);
      lib_.clearContext(&context);
      return Fail("no speech data: " + why);
    }
    initialized_ = true;
    // Synchronous output: the samples come to Collect, nothing is played by the library, and
    // no thread of its own is started.
    status =
        IntoLibrary([&] { return lib_.initializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr); });
    if (status != ENS_OK) return Fail("speech output not set up: " + StatusText(lib_, status));
    sampleRate_ = lib_.sampleRate();
    if (sampleRate_ < static_cast<int>(kMinWaveSampleRate) ||
        sampleRate_ > static_cast<int>(kMaxWaveSampleRate))
      return Fail("speech at " + std::to_string(sampleRate_) + " Hz, which no wave may have");
    lib_.setCallback(&Collect);
    status = IntoLibrary([&] { return lib_.setVoice(kVoice); });
    if (status != ENS_OK) return Fail("no Polish voice: " + StatusText(lib_, status));
    spoke_ = false;
    return true;
  }

  // Says the probe word once a source is loaded: a voice that says nothing is no voice.
  void Probe() {
    Collector collector;
    const espeak_ng_STATUS status = Synthesise(kProbeWord, kSpeechRatePreferred, collector);
    const bool sound = std::any_of(collector.samples.begin(), collector.samples.end(),
                                   [](int16_t s) { return s != 0; });
    if (status != ENS_OK)
      Fail("the Polish voice does not speak: " + StatusText(lib_, status));
    else if (!sound)
      Fail("the Polish voice says nothing (its dictionary may be missing)");
  }

  espeak_ng_STATUS Synthesise(const std::string& utf8, int wordsPerMinute, Collector& collector) {
    spoke_ = true;
    espeak_ng_STATUS status =
        IntoLibrary([&] { return lib_.setParameter(espeakRATE, wordsPerMinute, 0); });
    if (status != ENS_OK) return status;
    collector.limit = static_cast<size_t>(sampleRate_) * static_cast<size_t>(kMaxWaveMs) / 1000;
    collecting = &collector;
    // Plain UTF-8: neither markup (espeakSSML) nor phoneme codes (espeakPHONEMES) are obeyed,
    // and no pause is added after the end (espeakENDPAUSE).
    status = IntoLibrary([&] {
      return lib_.synthesize(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             nullptr, nullptr);
    });
    collecting = nullptr;
    return status;
  }

  void KeepDependenciesLoaded() {
    if (dependenciesKept_) return;
    dependenciesKept_ = true;
    // RTLD_NOLOAD only takes a further reference to what the synthesiser has loaded already.
    for (const char* name : kResidentDependencies) dlopen(name, RTLD_NOW | RTLD_NOLOAD);
  }

  void Unload() {
    if (lib_.handle == nullptr) return;
    if (initialized_) IntoLibrary([&] { return lib_.terminate(); });
    initialized_ = false;
    dlclose(lib_.handle);
    lib_ = Library{};
  }

  SpeechSource source_;
  Library lib_;
  bool tried_ = false;
  bool initialized_ = false;
  bool spoke_ = false;
  bool dependenciesKept_ = false;
  int sampleRate_ = 0;
  std::string reason_;
};

Synthesiser& TheSynthesiser() {
  static Synthesiser synthesiser;
  return synthesiser;
}

}  // namespace

void ConfigureSpeech(const SpeechSource& source) { TheSynthesiser().Configure(source); }

void SetSpeechReload(SpeechReload reload) { TheSynthesiser().SetReload(reload); }

bool SpeechAvailable() { return TheSynthesiser().Available(); }

std::string SpeechUnavailableReason() { return TheSynthesiser().Reason(); }

SpokenText SynthesiseSpeech(std::string_view text, int wordsPerMinute) {
  return TheSynthesiser().Speak(text, wordsPerMinute);
}

}  // namespace platform
