/*
 * Produces a repeatable sequence of 15-bit draws from one 32-bit state, seeded by the caller or
 * from the clock.
 */
#include "material/Random.h"

#include <cmath>

#include "platform/Platform.h"

void CRandom::Randomize(uint32_t seconds) {
  state_ = seconds;
  Next();
}

void CRandom::RandomizeFromClock() {
  // The clock counts days since 30 December 1899; 25569 of them lie before 1 January 1970.
  constexpr double kUnixEpochDays = 25569.0;
  constexpr double kSecondsPerDay = 86400.0;
  const double seconds =
      std::floor((platform::CurrentBackend().Now() - kUnixEpochDays) * kSecondsPerDay);
  // Through int64_t a time before 1970 wraps into range; casting a negative double straight to
  // uint32_t is undefined.
  Randomize(static_cast<uint32_t>(static_cast<int64_t>(seconds)));
}

int32_t CRandom::Next() {
  // Unsigned overflow supplies the modulo 2^32. From state 1 this gives 22695478, and the draw is
  // 346.
  state_ = state_ * 22695477u + 1u;
  return static_cast<int32_t>((state_ >> 16) & 0x7FFFu);
}

int32_t CRandom::Below(int32_t bound) {
  if (bound <= 0) return 0;
  return Next() % bound;
}
