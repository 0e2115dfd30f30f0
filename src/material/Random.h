#pragma once
// The run-time library's random generator that the task drawing and the answer placement use:
// a 32-bit linear congruential state s, advanced as s = s * 22695477 + 1 (modulo 2^32), each
// draw giving bits 16..30 of the new state (0..32767). It is a class of its own, held by the
// engine, so that a test can seed it and know every value that follows.

#include <cstdint>

class CRandom {
 public:
  static constexpr int32_t kMax = 32767;  // the largest value Next() returns

  // Sets the state as it is, without drawing.
  void Seed(uint32_t state) { state_ = state; }
  // Seeds with a count of seconds and advances the state once, as seeding the generator from
  // the current time at start does.
  void Randomize(uint32_t seconds);
  // Seeds from the platform clock: the current local time in seconds since 1970.
  void RandomizeFromClock();

  int32_t Next();
  // A value in 0..bound-1 (the drawn value modulo bound); 0 when bound is not positive.
  int32_t Below(int32_t bound);

  uint32_t State() const { return state_; }

 private:
  uint32_t state_ = 1;
};
