// Compiled, never run, by CI with a 32-bit compiler (g++ -m32 -fsyntax-only): the results
// record must have exactly the byte layout the 32-bit host reads.
#include <cstddef>

#include "record/TrnResults.h"

// Comes first because 8-byte pointers would shift the fields behind the strings, and the offset
// failures below would then hide the real cause.
static_assert(sizeof(void*) == 4, "compile this file for 32-bit x86 (-m32)");
// userBreak starts at 104, and the record is padded up to the next multiple of 8, giving 112.
static_assert(sizeof(TRN_RESULTS) == 112);
static_assert(offsetof(TRN_RESULTS, startStamp) == 0);
static_assert(offsetof(TRN_RESULTS, workTime) == 8);
static_assert(offsetof(TRN_RESULTS, pauseTime) == 16);
static_assert(offsetof(TRN_RESULTS, hostParam1) == 24);
static_assert(offsetof(TRN_RESULTS, hostParam2) == 28);
static_assert(offsetof(TRN_RESULTS, levelStart) == 32);
static_assert(offsetof(TRN_RESULTS, levelStop) == 36);
static_assert(offsetof(TRN_RESULTS, correct) == 40);
static_assert(offsetof(TRN_RESULTS, incorrect) == 44);
static_assert(offsetof(TRN_RESULTS, total) == 48);
static_assert(offsetof(TRN_RESULTS, timeExceeded) == 52);
static_assert(offsetof(TRN_RESULTS, pauses) == 56);
static_assert(offsetof(TRN_RESULTS, soundRepeats) == 60);
static_assert(offsetof(TRN_RESULTS, retries) == 64);
static_assert(offsetof(TRN_RESULTS, score) == 68);
static_assert(offsetof(TRN_RESULTS, reactionMin) == 72);
static_assert(offsetof(TRN_RESULTS, reactionMax) == 76);
static_assert(offsetof(TRN_RESULTS, reactionAvg) == 80);
static_assert(offsetof(TRN_RESULTS, scriptText) == 84);
static_assert(offsetof(TRN_RESULTS, propsText) == 88);
// propsText ends at 88 + 4 = 92, so four bytes of padding precede percent. By default g++ -m32
// aligns a double member to 4 and would put it at 92.
static_assert(offsetof(TRN_RESULTS, percent) == 96);
static_assert(offsetof(TRN_RESULTS, userBreak) == 104);
static_assert(sizeof(AnsiString) == 4);
