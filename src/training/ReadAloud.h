#pragma once
// ReadAloud: the task's texts spoken for a patient who reads with speech support. The window
// says what to speak and when speech must stop; this class synthesises each text (the platform's
// speech service) and plays it through the same sound path as the archive's sounds, one text at
// a time. Speech never overlaps the training's own sounds: a text asked for while the spoken
// instruction still plays waits for its end (the expression of the first task must be heard, so
// it is queued rather than skipped), and every other sound of the training stops speech before
// it starts (a feedback sound belongs to the rules and cannot wait; the text it cut is of the
// answer just given, which is over).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Speech.h"

class TComponent;
class TTimer;

// Read-aloud as a host chose it: whether texts are spoken, how fast, and whether the
// synthesiser stays loaded between texts.
struct ReadAloudChoice {
  bool on = false;
  int wordsPerMinute = platform::kSpeechRatePreferred;
  platform::SpeechReload reload = platform::SpeechReload::EachText;
};

class ReadAloud {
 public:
  // The silence between two texts said one after the other (the four expressions of a
  // four-pairs task), so that they are heard as separate texts.
  static constexpr int64_t kPauseBetweenTextsMs = 500;

  // The timer that starts a waiting text is a component of `owner`.
  explicit ReadAloud(TComponent* owner);
  ReadAloud(const ReadAloud&) = delete;
  ReadAloud& operator=(const ReadAloud&) = delete;

  // A training begins with `choice`, which holds until the next one.
  void Begin(const ReadAloudChoice& choice);
  bool On() const { return choice_.on; }

  // Speaks `texts` (Windows-1250) in order, replacing whatever is spoken or waits. Nothing when
  // read-aloud is off or speech is unavailable; a text with nothing to say is passed over.
  void Say(std::vector<std::string> texts);
  // Another sound of the training is about to start: speech stops first. An asynchronous sound
  // that ends at `endsAtMs` (the backend's clock) is waited for by the texts asked for before
  // then.
  void OtherSoundStarts();
  void OtherSoundPlaysUntil(int64_t endsAtMs) { otherEndsAt_ = endsAtMs; }
  // Stops the text being spoken and forgets those waiting.
  void Stop();
  // Whether a text is being spoken now.
  bool Speaking() const;

 private:
  // Plays the first waiting text that has something to say, and arms the timer for the next.
  void SpeakNext();
  void WaitUntil(int64_t atMs);

  ReadAloudChoice choice_;
  TTimer* timer_ = nullptr;
  std::deque<std::string> waiting_;
  // The wave being played: the backend may read it until it ends or is stopped.
  std::vector<uint8_t> wave_;
  int64_t speechEndsAt_ = 0;
  int64_t otherEndsAt_ = 0;
};
