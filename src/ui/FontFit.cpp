#include "ui/FontFit.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace fonts {
namespace {

// Where the search starts: about the middle of the sizes the layouts end at, so that the
// first guess from it is already close.
constexpr int kFirstGuess = 16;

// How many sizes below the smallest one found not to fit (next to one that fits) are measured
// as well. Hinting moves a width by a pixel from one size to the next, so a text can be too
// wide at one size and fit at the next: the walk then stops at the first, below the pair the
// guesses found. Over every text of the program, in every style and at every bound, such a dip
// reached one size below the pair in the sans-serif face the program draws with and two in a
// serif one; two are measured.
constexpr int kNeighbours = 2;

// The size at which the text would just fill its box, were its extent in proportion to the
// size: the first whole size at which what `size` fills reaches 1. Zero when the fill says
// nothing (no extent at all).
int ProportionalGuess(int size, double fill) {
  if (!(fill > 0.0) || !std::isfinite(fill)) return 0;
  const double guess = std::ceil(static_cast<double>(size) / fill);
  return guess > 1e9 ? 1000000000 : static_cast<int>(guess);
}

}  // namespace

int FirstSizeNotFitting(int from, int limit, const std::function<FitProbe(int)>& probe) {
  if (limit <= from) return std::max(limit, from);
  std::map<int, FitProbe> measured;
  auto at = [&](int size) -> const FitProbe& {
    auto it = measured.find(size);
    if (it == measured.end()) it = measured.emplace(size, probe(size)).first;
    return it->second;
  };
  // The largest size known to fit (from - 1 before any) and the smallest known not to.
  int fitting = from - 1;
  int notFitting = limit;
  int next = std::clamp(kFirstGuess, from, limit - 1);
  bool guessed = false;
  while (notFitting - fitting > 1) {
    const int size = std::clamp(next, fitting + 1, notFitting - 1);
    const int before = notFitting - fitting;
    const FitProbe& p = at(size);
    if (p.fits)
      fitting = size;
    else
      notFitting = size;
    // A guess that left more than half of the range open is followed by the middle of what
    // is left, so that a text whose extent is far from proportional still takes few steps.
    const int guess = ProportionalGuess(size, p.fill);
    const bool poor = guessed && 2 * (notFitting - fitting) > before;
    guessed = guess > 0 && !poor;
    next = guessed ? guess : fitting + (notFitting - fitting) / 2;
  }
  for (int size = notFitting - 1; size >= from && size >= notFitting - 1 - kNeighbours; --size)
    if (!at(size).fits) notFitting = size;
  return notFitting;
}

}  // namespace fonts
