#include "training/ReadAloud.h"

#include <algorithm>
#include <utility>

#include "platform/Platform.h"
#include "ui/Timer.h"

namespace {

int64_t Now() { return platform::CurrentBackend().Millis(); }

}  // namespace

ReadAloud::ReadAloud(TComponent* owner) : timer_(new TTimer(owner)) {
  timer_->SetName("TimerReadAloud");
  timer_->SetEnabled(false);
  timer_->OnTimer = [this](TObject*) {
    timer_->SetEnabled(false);
    SpeakNext();
  };
}

void ReadAloud::Begin(const ReadAloudChoice& choice) {
  Stop();
  choice_ = choice;
  otherEndsAt_ = 0;
  if (choice_.on) platform::SetSpeechReload(choice_.reload);
}

bool ReadAloud::Speaking() const { return platform::HasBackend() && Now() < speechEndsAt_; }

void ReadAloud::Say(std::vector<std::string> texts) {
  if (!choice_.on || !platform::HasBackend()) return;
  Stop();
  waiting_.assign(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
  if (Now() < otherEndsAt_) {
    WaitUntil(otherEndsAt_);
  } else {
    SpeakNext();
  }
}

void ReadAloud::OtherSoundStarts() {
  Stop();
  otherEndsAt_ = 0;
}

void ReadAloud::Stop() {
  timer_->SetEnabled(false);
  waiting_.clear();
  // Only speech is stopped: when it has ended, another sound may be playing.
  if (Speaking()) platform::CurrentBackend().StopSound();
  speechEndsAt_ = 0;
  wave_.clear();
}

void ReadAloud::WaitUntil(int64_t atMs) {
  timer_->SetEnabled(false);
  timer_->SetInterval(static_cast<unsigned>(std::max<int64_t>(1, atMs - Now())));
  timer_->SetEnabled(true);
}

void ReadAloud::SpeakNext() {
  while (!waiting_.empty()) {
    const std::string text = std::move(waiting_.front());
    waiting_.pop_front();
    platform::SpokenText spoken = platform::SynthesiseSpeech(text, choice_.wordsPerMinute);
    if (!spoken.Ok() || spoken.wave.empty()) continue;
    platform::Backend& backend = platform::CurrentBackend();
    if (Speaking()) backend.StopSound();
    wave_ = std::move(spoken.wave);
    if (!backend.PlaySpeechMemory(wave_.data(), wave_.size(), platform::SoundMode::Async, text)) {
      wave_.clear();
      continue;
    }
    speechEndsAt_ = Now() + spoken.durationMs;
    if (!waiting_.empty()) WaitUntil(speechEndsAt_ + kPauseBetweenTextsMs);
    return;
  }
}
