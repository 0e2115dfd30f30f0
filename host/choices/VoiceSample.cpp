#include "choices/VoiceSample.h"

#include "base/Cp1250.h"
#include "platform/Platform.h"
#include "platform/Speech.h"

std::string VoiceSample::Text() {
  return Utf8ToCp1250("Tak będą czytane zadania: spokojnie i wyraźnie.");
}

bool VoiceSample::Play(int wordsPerMinute, std::string& why) {
  Stop();
  if (!platform::SpeechAvailable()) {
    why = platform::SpeechUnavailableReason();
    return false;
  }
  const std::string text = Text();
  platform::SpokenText spoken = platform::SynthesiseSpeech(text, wordsPerMinute);
  if (!spoken.Ok()) {
    why = spoken.failure;
    return false;
  }
  platform::Backend& backend = platform::CurrentBackend();
  wave_ = std::move(spoken.wave);
  if (!backend.PlaySpeechMemory(wave_.data(), wave_.size(), platform::SoundMode::Async, text)) {
    wave_.clear();
    why = "the sound could not be played";
    return false;
  }
  endsAt_ = backend.Millis() + spoken.durationMs;
  return true;
}

void VoiceSample::Stop() {
  if (wave_.empty() || !platform::HasBackend()) return;
  if (platform::CurrentBackend().Millis() < endsAt_) platform::CurrentBackend().StopSound();
  endsAt_ = 0;
}
