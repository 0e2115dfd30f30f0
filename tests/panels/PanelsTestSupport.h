#pragma once
// Helpers shared by the control bar's tests: painting a control off-screen, the shipped
// archive's path, and small archives written on the spot.

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "ui/Control.h"

namespace panels_test {

inline std::string ShippedArchive() { return std::string(TEST_OUT_DIR) + "/yvk_Quendilorovex.dat"; }

// Paints a control alone into a frame of its size filled with `background` (0xFFRRGGBB).
inline platform::Frame PaintAlone(TControl& control, uint32_t background = 0xFFFFFFFFu) {
  platform::Frame frame;
  frame.Resize(control.Width(), control.Height());
  std::fill(frame.pixels.begin(), frame.pixels.end(), background);
  PaintControlTree(control, frame, {0, 0}, {0, 0, control.Width(), control.Height()});
  return frame;
}

// A 24-bit Windows bitmap of one colour.
inline std::string SolidBmp(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  const int stride = (w * 3 + 3) / 4 * 4;
  const uint32_t dataSize = static_cast<uint32_t>(stride * h);
  std::string bmp;
  auto u16 = [&](uint32_t v) { bmp += char(v & 0xFF), bmp += char(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  bmp += "BM";
  u32(54 + dataSize), u32(0), u32(54);
  u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(24);
  u32(0), u32(dataSize), u32(2835), u32(2835), u32(0), u32(0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) bmp += char(b), bmp += char(g), bmp += char(r);
    for (int x = w * 3; x < stride; ++x) bmp += char(0);
  }
  return bmp;
}

// Writes an archive in the reader's format holding these entries (name in Windows-1250).
inline void WriteArchive(const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string directory;
  auto i32 = [](std::string& out, int32_t v) {
    for (int i = 0; i < 4; ++i) out += char(static_cast<uint32_t>(v) >> (8 * i) & 0xFF);
  };
  size_t dirSize = 4;
  for (const auto& e : entries) dirSize += 4 + e.first.size() + 1 + 12;
  std::string data;
  i32(directory, static_cast<int32_t>(entries.size()));
  for (const auto& e : entries) {
    i32(directory, 0);
    directory += e.first;
    directory += '\0';
    i32(directory, static_cast<int32_t>(dirSize + data.size()));
    i32(directory, static_cast<int32_t>(e.second.size()));
    i32(directory, 255);
    data += e.second;
  }
  std::ofstream(path, std::ios::binary) << directory << data;
}

}  // namespace panels_test
