#pragma once
// Which picture each of the clock's eight pieces shows at each of its 61 steps, and where the
// pieces lie on the face. Header-only so that the tests can check the rule against the archive.

#include <cstdio>
#include <string>

constexpr int kClockPieces = 8;
constexpr int kClockSteps = 61;  // 0 (no time left) .. 60 (all time left)

// The picture code HH of piece `piece` at step `step`: the step whose drawing the piece
// shows. A piece keeps one picture while the sector's edge is in another quarter of the dial.
constexpr int ClockPictureCode(int piece, int step) {
  switch (piece) {
    case 0:  // top band: the crown lights up only on a full clock
      return step == 60 ? 60 : 0;
    case 4:  // upper left quarter
      return step <= 16 ? step : step <= 59 ? 16 : 60;
    case 5:  // upper right quarter
      return step <= 45 ? 0 : step;
    case 6:  // lower left quarter
      return step <= 15 ? 0 : step <= 31 ? step : step <= 59 ? 31 : 60;
    case 7:  // lower right quarter
      if (step <= 30) return 0;
      if (step <= 49) return step;
      if (step == 50) return 49;
      if (step <= 55) return 51;
      return step <= 59 ? 56 : 60;
    default:  // the bottom, left and right bands never change
      return 0;
  }
}

// The archive entry name of a piece's picture: "std\clock_P_HH.bmp", HH upper-case hex.
inline std::string ClockPictureName(int piece, int code) {
  char name[32];
  std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", piece, code);
  return name;
}

// The pieces' rectangles on a face of kClockMaster pixels: left, top, right, bottom. The side
// bands are 31/192 of the side wide and the top band 1/6 high; the quarters meet at the centre.
constexpr int kClockMaster = 192;
struct PieceRect {
  int left, top, right, bottom;
};
constexpr PieceRect kClockPieceRects[kClockPieces] = {
    {0, 0, 192, 32},  {0, 161, 192, 192}, {0, 32, 31, 161},  {161, 32, 192, 161},
    {31, 32, 96, 96}, {96, 32, 161, 96},  {31, 96, 96, 161}, {96, 96, 161, 161},
};
