// libFuzzer target: any bytes as a Windows bitmap, as the archive reader hands a picture entry
// to TBitmap. Decoding either refuses the bytes with EInvalidGraphic or yields a picture whose
// pixels match its size; the picture is then drawn, scaled and clipped, as the panels draw
// their pictures.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap picture;
  try {
    picture.LoadFromBytes(data, size);
  } catch (const EInvalidGraphic&) {
    if (!picture.Empty()) std::abort();  // a refused picture leaves the bitmap as it was
    return 0;
  }
  const platform::Frame& pixels = picture.Pixels();
  if (pixels.width <= 0 || pixels.height <= 0) std::abort();
  if (pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height) std::abort();
  for (uint32_t p : pixels.pixels) {
    if ((p & 0xFF000000u) != 0xFF000000u) std::abort();  // pictures are opaque
  }

  TBitmap target;
  target.SetSize(41, 29);
  TCanvas* canvas = target.Canvas();
  canvas->Draw(-3, -2, picture);
  canvas->StretchDraw({5, 4, 36, 27}, picture);
  canvas->StretchDraw({-20, -20, 80, 70}, picture);
  return 0;
}
