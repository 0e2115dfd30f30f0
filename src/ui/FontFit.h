#pragma once
// Finding the font size at which a text no longer fits its box, from a few measurements
// instead of one for every size on the way there. Every size measured opens the face at a new
// size (its hinting set up again) and hints the text's glyphs for it, so a caption grown point
// by point to a full screen's width costs dozens of them.

#include <functional>

namespace fonts {

// What a text measures at one size against its box: whether it fits, and how much of the box
// it fills (the larger of its width and height over the box's, near 1 where it stops fitting).
struct FitProbe {
  bool fits = false;
  double fill = 1.0;
};

// The first size in [from, limit] at which `probe` says the text does not fit; `limit` when
// every size below it fits (the limit itself is not measured). The answer is the one a walk
// from `from` upwards finds, for any text whose widths grow with its size but near the
// sizes where it stops fitting: hinting can make a size a pixel narrower than the one below
// it, so the sizes just below the one found are measured too.
//
// The sizes are guessed from how much of the box each measured size fills (widths and heights
// grow about in proportion to the size), and each size is measured at most once.
int FirstSizeNotFitting(int from, int limit, const std::function<FitProbe(int)>& probe);

}  // namespace fonts
