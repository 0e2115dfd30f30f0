// The first training of a headless host run on a screen of the exercise window's designed size
// (800 x 600), seen as the patient sees it: the frame the host saved while the first task was
// on the board.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostTestSupport.h"

namespace {

// The pixels of a saved PNG as 0xAARRGGBB; empty when it cannot be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

Picture ReadPng(const std::string& path) {
  Picture picture;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (loaded == nullptr) return picture;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (argb == nullptr) return picture;
  picture.width = argb->w;
  picture.height = argb->h;
  picture.pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<ptrdiff_t>(y) * argb->pitch);
    std::copy(row, row + argb->w, picture.pixels.begin() + static_cast<ptrdiff_t>(y) * argb->w);
  }
  SDL_FreeSurface(argb);
  return picture;
}

bool IsDark(uint32_t pixel) {
  const uint32_t r = (pixel >> 16) & 0xFF;
  const uint32_t g = (pixel >> 8) & 0xFF;
  const uint32_t b = pixel & 0xFF;
  return r + g + b < 3 * 96;
}

TEST(HostFirstTraining, At800x600ShowsTheFourOptionsOfItsFirstTask) {
  const std::string dir = FreshFolder("host-first-800x600");
  const std::string shot = dir + "/first-task.png";
  // The instruction lasts six seconds; then the first task is on the board.
  const std::string script = dir + "/script.txt";
  std::ofstream(script) << "wait 7500\nscreenshot " << shot << "\nkey Esc\nkey Esc\n";
  const ProgramRun run =
      RunProgram(HostProgram(), {"--headless", "--script", script, "--screen", "800x600", "--train",
                                 "1,1", "--set", "EPoziom=1"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Picture frame = ReadPng(shot);
  ASSERT_EQ(frame.width, 800) << IMG_GetError();
  ASSERT_EQ(frame.height, 600);

  // The board above the control bar (600 / 8 high): four options in a column under the slot.
  constexpr int W = 800;
  constexpr int H = 600 - 600 / 8;
  constexpr int left = W / 8 + W / 4 + W / 10;
  constexpr int width = 10 * W / 32;
  constexpr int height = H / 7;
  constexpr uint32_t kIvory = 0xFFFEFDF1u;
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(::testing::Message() << "option " << r + 1);
    const int top = H / 10 + (r + 1) * (H / 6);
    // The cell's ivory face inside its green border, and the option's text written on it.
    EXPECT_EQ(frame.At(left + 4, top + 4), kIvory);
    EXPECT_EQ(frame.At(left + width - 5, top + height - 5), kIvory);
    int dark = 0;
    for (int y = top + 4; y < top + height - 4; ++y)
      for (int x = left + 4; x < left + width - 4; ++x) dark += IsDark(frame.At(x, y)) ? 1 : 0;
    EXPECT_GT(dark, 30);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
