// A frame's pixels: memory of their own or borrowed (a window's surface), copied into memory of
// their own, kept when the size stays.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Platform.h"

namespace {

TEST(FramePixels, BorrowedPixelsAreTheOwnersAndACopyHasItsOwn) {
  std::vector<uint32_t> surface(6, 0xFF0000FFu);
  platform::Frame lent;
  lent.width = 3;
  lent.height = 2;
  lent.pixels.Borrow(surface.data(), surface.size());
  EXPECT_TRUE(lent.pixels.Borrowed());
  lent.At(1, 1) = 0xFFFF0000u;
  EXPECT_EQ(surface[4], 0xFFFF0000u);

  const platform::Frame copy = lent;
  EXPECT_FALSE(copy.pixels.Borrowed());
  EXPECT_NE(copy.pixels.data(), surface.data());
  EXPECT_TRUE(copy.pixels == lent.pixels);
  lent.At(0, 0) = 0;
  EXPECT_FALSE(copy.pixels == lent.pixels);

  // A new size is memory of the frame's own; the owner's pixels are left alone.
  lent.Resize(2, 2);
  EXPECT_FALSE(lent.pixels.Borrowed());
  EXPECT_EQ(lent.pixels.size(), 4u);
  EXPECT_EQ(lent.At(1, 1), 0xFF000000u);
  EXPECT_EQ(surface[5], 0xFF0000FFu);
}

TEST(FramePixels, ReshapingToTheSameSizeKeepsTheMemoryAndResizingKeepsThePixels) {
  platform::Frame frame;
  frame.Reshape(64, 48);
  ASSERT_EQ(frame.pixels.size(), 64u * 48u);
  uint32_t* memory = frame.pixels.data();
  frame.At(3, 2) = 0xFF123456u;
  frame.Reshape(48, 64);
  EXPECT_EQ(frame.pixels.data(), memory);
  EXPECT_EQ(frame.pixels[2 * 64 + 3], 0xFF123456u);

  frame.pixels.resize(10);
  frame.pixels[9] = 7;
  frame.pixels.resize(12);
  EXPECT_EQ(frame.pixels[9], 7u);
  EXPECT_EQ(frame.pixels[11], 0u);
}

}  // namespace
