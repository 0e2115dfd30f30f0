#pragma once
// Wave sounds through SDL's audio device. One sound plays at a time: a new one replaces the
// one playing, as the system's sound player does. Any PCM wave (8 or 16 bits, mono or
// stereo, any rate) is converted to the device's format and queued.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

// The copy of a wave image that SDL's decoder is given: false when the image is not a wave this
// platform plays (see WaveDurationMs); otherwise `image` holds the bytes with the RIFF size and
// the data chunk's size cut down to the bytes that are really there. A damaged header claiming
// gigabytes would otherwise have the decoder allocate them before it finds the image short.
bool PrepareWaveImage(const uint8_t* data, size_t size, std::vector<uint8_t>& image);

class SdlAudio {
 public:
  SdlAudio() = default;
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool PlayMemory(const uint8_t* data, size_t size, SoundMode mode);
  bool PlayFile(const std::string& path, SoundMode mode);
  void Stop();

  // Whether a device is open, and whether it is SDL's silent one (no sound card).
  bool DeviceOpen() const { return device_ != 0; }
  bool Silent() const { return silent_; }

 private:
  // Opens the device at the first sound, so that a program that plays nothing runs no audio
  // thread. Falls back to the silent driver when no real device can be opened.
  bool EnsureDevice();
  bool OpenDevice();
  bool Play(SDL_RWops* source, SoundMode mode);
  void WaitUntilDrained();

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  bool tried_ = false;
  bool silent_ = false;
};

}  // namespace platform
