#pragma once
// A plain RGB picture and the 24-bit Windows bitmap files the exercise's archive carries.

#include <cstdint>
#include <filesystem>
#include <vector>

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, Rgb fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  void Set(int x, int y, Rgb colour) { pixels_[static_cast<size_t>(y) * width_ + x] = colour; }

  // The part of this picture inside [left, right) x [top, bottom).
  Picture Cut(int left, int top, int right, int bottom) const;
  // Copies `source` stretched (nearest pixel) onto [left, left + width) x [top, top + height).
  void Stretch(const Picture& source, int left, int top, int width, int height);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Rgb> pixels_;
};

// Writes an uncompressed 24-bit bottom-up bitmap (BITMAPFILEHEADER + BITMAPINFOHEADER).
void WriteBmp(const Picture& picture, const std::filesystem::path& path);
// Reads back what WriteBmp writes; throws std::runtime_error for anything else.
Picture ReadBmp(const std::filesystem::path& path);

// Writes a PNG with an alpha channel: the colours of `picture`, the alpha the red channel of
// `alpha` (of the same size). Throws std::runtime_error when the file cannot be written.
void WritePng(const Picture& picture, const Picture& alpha, const std::filesystem::path& path);
