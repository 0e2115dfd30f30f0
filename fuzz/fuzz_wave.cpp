// libFuzzer target: any bytes as a wave image, as the archive reader hands a sound entry to the
// sound layer. The duration reader must stay inside the bytes; the scripted backend records
// the sound and advances its clock by exactly that duration; the SDL backend's player (on
// SDL's silent driver) parses, converts and queues whatever the duration reader accepts, and
// refuses the rest without harm. Run with a large -max_len (tools/run-fuzzers.sh gives it
// 256 KiB), so that headers declaring big sizes meet bytes that are really there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "platform/scripted/ScriptedBackend.h"
#include "platform/sdl/SdlAudio.h"

namespace {

platform::SdlAudio& Player() {
  // One device for the whole run, as a program holds one.
  static platform::SdlAudio* player = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return new platform::SdlAudio();
  }();
  return *player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const platform::WaveCheck check = platform::CheckWave(data, size);
  const int64_t duration = platform::WaveDurationMs(data, size);
  if (duration != check.durationMs || duration < -1 || duration > platform::kMaxWaveMs)
    std::abort();
  // A refusal always says why; an accepted sound has nothing to say.
  if ((duration < 0) == check.refusal.empty()) std::abort();
  // A second reading of the same bytes gives the same answer: nothing depends on hidden state.
  if (platform::WaveDurationMs(data, size) != duration) std::abort();

  platform::ScriptedBackend scripted(45355.0, 64, 48);
  const bool played = scripted.PlaySoundMemory(data, size, platform::SoundMode::Sync);
  if (played != (duration >= 0)) std::abort();
  if (scripted.Sounds().size() != 1) std::abort();
  if (scripted.Millis() != (duration > 0 ? duration : 0)) std::abort();
  scripted.PlaySoundMemory(data, size, platform::SoundMode::Async);
  scripted.StopSound();

  // What the SDL player hands to SDL's decoder: the same bytes, with no size claiming more
  // than there is.
  std::vector<uint8_t> image;
  if (platform::PrepareWaveImage(data, size, image) != (duration >= 0)) std::abort();
  if (duration >= 0) {
    if (image.size() != size) std::abort();
    if (platform::WaveDurationMs(image.data(), image.size()) != duration) std::abort();
  }

  // The real player. Every refused sound goes the synchronous way, as the feedback signals
  // do, and must return at once; of the accepted ones only a few very short ones do, since the
  // silent device takes a sound's real length plus its buffer (about 50 ms) to drain.
  const bool waitable = duration >= 0 && duration <= 5 && size % 64 == 0;
  const platform::SoundMode mode =
      duration < 0 || waitable ? platform::SoundMode::Sync : platform::SoundMode::Async;
  Player().PlayMemory(data, size, mode);
  Player().Stop();
  return 0;
}
