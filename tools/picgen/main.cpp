// picgen OUTDIR
//   draws the archive's pictures into OUTDIR/std/ and writes OUTDIR/pictures.txt, the packer
//   manifest that names them: the loudspeaker "std\_głośnik.bmp" and the 80 clock pieces.
// picgen --compose OUTDIR SIDE PREVIEWDIR STEP...
//   assembles the clock face of each STEP from the piece files in OUTDIR, exactly as the clock
//   lays them out on a face of SIDE pixels, into PREVIEWDIR/clock_SIDE_STEP.bmp, so the cut
//   and the naming can be looked at.
// picgen --icon FILE.png SIDE
//   draws the program's icon, SIDE pixels square, for the desktop's menu.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "ClockNames.h"
#include "Drawings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSpeakerSide = 96;

// The file beside the archive entry: "std\clock_0_00.bmp" lives in std/clock_0_00.bmp.
std::string PieceFile(int piece, int code) {
  char file[32];
  std::snprintf(file, sizeof file, "std/clock_%d_%02X.bmp", piece, code);
  return file;
}

int Generate(const fs::path& out) {
  fs::create_directories(out / "std");
  std::ofstream manifest(out / "pictures.txt", std::ios::trunc);
  manifest << "# Written by picgen: the pictures it draws, for the packer.\n";
  WriteBmp(DrawSpeaker(kSpeakerSide), out / "std/_glosnik.bmp");
  manifest << "bitmap std/_glosnik.bmp std\\_głośnik.bmp\n";

  std::set<std::pair<int, int>> written;
  for (int step = 0; step < kClockSteps; ++step) {
    for (int piece = 0; piece < kClockPieces; ++piece) {
      const int code = ClockPictureCode(piece, step);
      if (!written.insert({piece, code}).second) continue;
      // A piece's picture HH is the piece cut from the face drawn at step HH.
      const PieceRect& rect = kClockPieceRects[piece];
      const Picture face = DrawClock(code);
      WriteBmp(face.Cut(rect.left, rect.top, rect.right, rect.bottom),
               out / PieceFile(piece, code));
      manifest << "bitmap " << PieceFile(piece, code) << ' ' << ClockPictureName(piece, code)
               << '\n';
    }
  }
  if (!manifest.flush())
    throw std::runtime_error("cannot write " + (out / "pictures.txt").string());
  std::cout << "picgen: " << written.size() + 1 << " pictures in " << out.string() << '\n';
  return 0;
}

// The clock's own layout: piece i of rectangle (l, t, r, b), as fractions of the side held
// in 32-bit reals, covers trunc(side * l) .. trunc(side * r) and likewise vertically.
int Compose(const fs::path& pieces, int side, const fs::path& preview, const std::set<int>& steps) {
  constexpr float kA = 31.0f / 192, kB = 161.0f / 192, kC = 1.0f / 6, kM = (kA + kB) / 2,
                  kN = (kC + kB) / 2;
  constexpr float kRects[kClockPieces][4] = {{0, 0, 1, kC},    {0, kB, 1, 1},    {0, kC, kA, kB},
                                             {kB, kC, 1, kB},  {kA, kC, kM, kN}, {kM, kC, kB, kN},
                                             {kA, kN, kM, kB}, {kM, kN, kB, kB}};
  fs::create_directories(preview);
  for (const int step : steps) {
    Picture face(side, side);
    for (int piece = 0; piece < kClockPieces; ++piece) {
      const Picture part = ReadBmp(pieces / PieceFile(piece, ClockPictureCode(piece, step)));
      const float* r = kRects[piece];
      const int left = static_cast<int>(side * r[0]), top = static_cast<int>(side * r[1]);
      face.Stretch(part, left, top, static_cast<int>(side * r[2]) - left,
                   static_cast<int>(side * r[3]) - top);
    }
    WriteBmp(face,
             preview / ("clock_" + std::to_string(side) + "_" + std::to_string(step) + ".bmp"));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 2 && mode != "--compose") return Generate(argv[1]);
    if (argc == 4 && mode == "--icon") {
      const int side = std::stoi(argv[3]);
      if (side < 16 || side > 1024) throw std::runtime_error("an icon is 16 to 1024 pixels");
      WritePng(DrawIcon(side), DrawIconMask(side), argv[2]);
      return 0;
    }
    if (argc >= 6 && mode == "--compose") {
      std::set<int> steps;
      for (int i = 5; i < argc; ++i) {
        const int step = std::stoi(argv[i]);
        if (step < 0 || step >= kClockSteps) throw std::runtime_error("steps are 0..60");
        steps.insert(step);
      }
      return Compose(argv[2], std::stoi(argv[3]), argv[4], steps);
    }
    std::cerr << "usage: picgen OUTDIR\n       picgen --compose OUTDIR SIDE PREVIEWDIR STEP...\n"
                 "       picgen --icon FILE.png SIDE\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "picgen: " << error.what() << '\n';
    return 1;
  }
}
