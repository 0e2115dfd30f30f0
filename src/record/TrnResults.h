#pragma once
// The training results record handed to the host at the end of a training; the same layout
// serves as the record of one block of tasks. The host and the module share this declaration.
//
// The host reads the record in place, so its layout is fixed for the 32-bit x86 build the host
// was made for: 112 bytes, the fields at the offsets noted below (tests/abi checks them with a
// 32-bit compiler). There a double member is aligned to 4, so `percent` carries alignas(8) to
// sit at 96 behind four unwritten bytes. On x86-64, where this project runs, the record keeps
// the natural layout of the same declaration: the string handles are 8-byte pointers at 88 and
// 96, `percent` lies at 104, `userBreak` at 112 and the record is 120 bytes.

#include <cstdint>

#include "ui/AnsiString.h"
#include "ui/DateTime.h"

struct TRN_RESULTS {
  TDateTime startStamp = 0.0;  //   0: when the record was last reset
  TDateTime workTime = 0.0;    //   8: a duration
  TDateTime pauseTime = 0.0;   //  16: a duration
  int32_t hostParam1 = 0;      //  24: returned to the host unchanged
  int32_t hostParam2 = 0;      //  28
  int32_t levelStart = 100;    //  32
  int32_t levelStop = 0;       //  36
  int32_t correct = 0;         //  40
  int32_t incorrect = 0;       //  44
  int32_t total = 0;           //  48
  int32_t timeExceeded = 0;    //  52
  int32_t pauses = 0;          //  56
  int32_t soundRepeats = 0;    //  60
  int32_t retries = 0;         //  64
  float score = 0.0f;          //  68
  float reactionMin = 60.0f;   //  72: seconds
  float reactionMax = 0.0f;    //  76
  float reactionAvg = 0.0f;    //  80
  AnsiString scriptText;       //  84: always empty
  AnsiString propsText;        //  88: the settings text of the settings panel
  // 92: four bytes never written
  alignas(8) double percent = 0.0;  //  96: 99.0 when enough tasks were done, else 0.0
  uint8_t userBreak = 0;            // 104: 1 when the training was ended with Esc
  // 105: seven bytes never written

  // The reset state of a training or block record: the counts and results back to their
  // starting values, the strings released. The host's two values, `percent`, `userBreak` and
  // the unwritten bytes keep what they hold.
  void Reset(TDateTime now) {
    startStamp = now;
    workTime = 0.0;
    pauseTime = 0.0;
    levelStart = 100;
    levelStop = 0;
    correct = 0;
    incorrect = 0;
    total = 0;
    timeExceeded = 0;
    pauses = 0;
    soundRepeats = 0;
    retries = 0;
    score = 0.0f;
    reactionMin = 60.0f;
    reactionMax = 0.0f;
    reactionAvg = 0.0f;
    scriptText = AnsiString();
    propsText = AnsiString();
  }
};

// The host's results callback: called once at the end of every training, during the closing
// of the exercise window. The record is only valid during the call.
using TResultsCallback = void (*)(TRN_RESULTS& results);
