#pragma once
// The exercise's pictures, drawn in code: the stopwatch face of the clock and the loudspeaker.

#include "Picture.h"

// The whole stopwatch face (kClockMaster square) at `step` (0..60): the coloured sector, from
// its edge clockwise up to twelve o'clock, covers step/60 of the dial.
Picture DrawClock(int step);

// A loudspeaker with three sound waves, `side` pixels square.
Picture DrawSpeaker(int side);

// The program's icon, `side` pixels square: a rounded green tile (the training's colour) with
// two cards of text and the sign of similar meaning between them. The mask is the tile's
// coverage (255 inside, 0 outside, in between on the rounded edge), the icon's alpha.
Picture DrawIcon(int side);
Picture DrawIconMask(int side);
