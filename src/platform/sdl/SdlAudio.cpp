#include "platform/sdl/SdlAudio.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Bytes.h"

namespace platform {

namespace {

// A large device buffer: sounds here are spoken instructions and short signals, where a twentieth
// of a second of latency does not matter, and the audio thread then wakes rarely (about twenty
// times a second).
constexpr Uint16 kDeviceSamples = 2048;

// The most SDL's converter may be given to work in. It needs the wave's length times its
// length multiplier at once, which for a rate far below the device's is hundreds of times the
// wave; every sound up to a minute at 96 kHz fits.
constexpr uint64_t kMaxConversionBytes = 128ull << 20;

void WriteLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// ALSA's messages go nowhere: a machine without a sound card would otherwise print a screenful
// of "ALSA lib ..." lines before the one line of ours that says what it means.
void IgnoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/,
                       const char* /*format*/, ...) {}  // NOLINT(cert-dcl50-cpp): ALSA's type

// Installs the handler in the ALSA library that SDL's ALSA driver will load (one copy per
// process), once; the library stays loaded so that the handler stays in force. A machine
// without the library has nothing to silence.
void SilenceAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(&IgnoreAlsaMessage);
    return set != nullptr;
  }();
  (void)done;
}

}  // namespace

bool PrepareWaveImage(const uint8_t* data, size_t size, std::vector<uint8_t>& image) {
  if (WaveDurationMs(data, size) < 0 || size > static_cast<size_t>(INT32_MAX)) return false;
  image.assign(data, data + size);
  uint8_t* bytes = image.data();
  if (ReadLe32(bytes + 4) > size - 8) WriteLe32(bytes + 4, static_cast<uint32_t>(size - 8));
  // The chunks as WaveDurationMs walked them; it accepted the image, so the walk reaches a data
  // chunk whose header lies inside the bytes.
  size_t pos = 12;
  while (size - pos >= 8) {
    uint8_t* chunk = bytes + pos;
    const size_t available = size - pos - 8;
    const uint32_t claimed = ReadLe32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (claimed > available) WriteLe32(chunk + 4, static_cast<uint32_t>(available));
      break;
    }
    const size_t advance = 8 + static_cast<size_t>(claimed) + (claimed & 1u);
    if (advance > size - pos) break;
    pos += advance;
  }
  return true;
}

SdlAudio::~SdlAudio() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::OpenDevice() {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceSamples;
  wanted.callback = nullptr;  // sounds are queued with SDL_QueueAudio
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool SdlAudio::EnsureDevice() {
  if (device_ != 0) return true;
  if (tried_) return false;
  tried_ = true;
  if (OpenDevice()) return true;
  // A machine without a sound card: SDL picks ALSA, which initialises and then has no device
  // to open. The silent driver keeps the timing of sounds, which paces the training.
  std::fprintf(stderr, "No sound device (%s); sounds are silent.\n", SDL_GetError());
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  silent_ = true;
  if (OpenDevice()) return true;
  tried_ = false;  // nothing was initialised; the destructor must not quit the subsystem
  return false;
}

bool SdlAudio::PlayMemory(const uint8_t* data, size_t size, SoundMode mode) {
  std::vector<uint8_t> image;
  if (data == nullptr || size == 0 || !PrepareWaveImage(data, size, image)) {
    Stop();
    return false;
  }
  // SDL decodes the whole image into a buffer of its own before Play returns, so the copy may
  // go when it does.
  return Play(SDL_RWFromConstMem(image.data(), static_cast<int>(image.size())), mode);
}

bool SdlAudio::PlayFile(const std::string& path, SoundMode mode) {
  return Play(SDL_RWFromFile(path.c_str(), "rb"), mode);
}

void SdlAudio::Stop() {
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
}

bool SdlAudio::Play(SDL_RWops* source, SoundMode mode) {
  // The sound that plays now ends here, whether or not the new one can be played.
  Stop();
  if (source == nullptr) return false;
  SDL_AudioSpec waveSpec{};
  Uint8* waveBytes = nullptr;
  Uint32 waveLength = 0;
  if (SDL_LoadWAV_RW(source, 1, &waveSpec, &waveBytes, &waveLength) == nullptr) return false;
  if (!EnsureDevice()) {
    SDL_FreeWAV(waveBytes);
    return false;
  }

  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, waveSpec.format, waveSpec.channels, waveSpec.freq,
                                      spec_.format, spec_.channels, spec_.freq);
  if (built < 0) {
    SDL_FreeWAV(waveBytes);
    return false;
  }
  // Bounded before anything is allocated: a valid header may still ask for gigabytes.
  const uint64_t workBytes =
      static_cast<uint64_t>(waveLength) * static_cast<uint64_t>(std::max(cvt.len_mult, 1));
  if (workBytes > kMaxConversionBytes) {
    std::fprintf(stderr, "Sound not played: converting it would take %llu MB, more than %llu MB.\n",
                 static_cast<unsigned long long>(workBytes >> 20),
                 static_cast<unsigned long long>(kMaxConversionBytes >> 20));
    SDL_FreeWAV(waveBytes);
    return false;
  }
  std::vector<Uint8> converted(static_cast<size_t>(workBytes));
  if (!converted.empty()) std::memcpy(converted.data(), waveBytes, waveLength);
  SDL_FreeWAV(waveBytes);
  Uint32 length = waveLength;
  if (built == 1) {
    cvt.buf = converted.data();
    cvt.len = static_cast<int>(waveLength);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    length = static_cast<Uint32>(cvt.len_cvt);
  }
  if (length > 0 && SDL_QueueAudio(device_, converted.data(), length) != 0) return false;
  SDL_PauseAudioDevice(device_, 0);
  if (mode == SoundMode::Sync) WaitUntilDrained();
  return true;
}

void SdlAudio::WaitUntilDrained() {
  const unsigned frameBytes = SDL_AUDIO_BITSIZE(spec_.format) / 8u * spec_.channels;
  const unsigned bytesPerSecond = frameBytes * static_cast<unsigned>(spec_.freq);
  while (const Uint32 queued = SDL_GetQueuedAudioSize(device_)) {
    const Uint32 ms = static_cast<Uint32>(1000ull * queued / bytesPerSecond);
    SDL_Delay(ms < 1 ? 1 : (ms > 100 ? 100 : ms));
  }
  // The last part of the queue is still in the device's own buffer.
  SDL_Delay(static_cast<Uint32>(1000u * spec_.samples / static_cast<unsigned>(spec_.freq)));
  SDL_PauseAudioDevice(device_, 1);
}

}  // namespace platform
