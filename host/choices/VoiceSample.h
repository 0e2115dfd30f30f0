#pragma once
// "Posłuchaj": a short Polish sentence spoken at the rate chosen, through the platform's speech
// service and played as the training plays its waves, so that the therapist hears the voice and
// the rate the patient will hear. The wave lives here while it plays.

#include <cstdint>
#include <string>
#include <vector>

class VoiceSample {
 public:
  // What is said (Windows-1250).
  static std::string Text();
  // Speaks the sentence at `wordsPerMinute`; false with `why` when nothing could be played.
  bool Play(int wordsPerMinute, std::string& why);
  // Stops the sentence while it may still be heard (a training is starting); nothing otherwise.
  void Stop();

 private:
  std::vector<uint8_t> wave_;
  int64_t endsAt_ = 0;
};
