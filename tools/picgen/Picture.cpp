/*
 * Turns pictures into file bytes and back, for 24-bit bitmaps and, write-only, for PNG. The bitmap
 * writer builds the whole file in a string through the little-endian Put helpers. The reader loads
 * the whole file, picks header fields out with Get at fixed offsets, and checks them before
 * touching pixels. Both bitmap directions share one row-size rule and header size, so these must
 * change together. Failures surface as std::runtime_error.
 */
#include "Picture.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Low byte first; the casts drop everything above bit 15.
void Put16(std::string& out, uint32_t value) {
  out.push_back(static_cast<char>(value));
  out.push_back(static_cast<char>(value >> 8));
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Starts at the highest byte, so bytes 36 00 (hex) give 0x0036 = 54. The unsigned cast stops a
// byte of 0x80 or more from sign-extending over the others. The caller must ensure that `at +
// bytes` stays within `in`.
uint32_t Get(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(in[at + i]);
  return value;
}

// Bitmap rows are padded to a multiple of four bytes.
int RowBytes(int width) { return (width * 3 + 3) / 4 * 4; }

constexpr int kHeaderBytes = 14 + 40;

}  // namespace

Picture::Picture(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// The rectangle must lie inside this picture, since At and Set do not check bounds.
Picture Picture::Cut(int left, int top, int right, int bottom) const {
  Picture part(right - left, bottom - top);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) part.Set(x - left, y - top, At(x, y));
  }
  return part;
}

void Picture::Stretch(const Picture& source, int left, int top, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Truncating division keeps the source index below its size: 2 pixels stretched to 5 are
      // read as 0, 0, 0, 1, 1. A zero width or height never gets here.
      Set(left + x, top + y, source.At(x * source.Width() / width, y * source.Height() / height));
    }
  }
}

void WriteBmp(const Picture& picture, const std::filesystem::path& path) {
  const int rowBytes = RowBytes(picture.Width());
  const auto imageBytes = static_cast<uint32_t>(rowBytes * picture.Height());
  std::string out;
  out += "BM";
  Put32(out, kHeaderBytes + imageBytes);
  Put32(out, 0);  // reserved
  Put32(out, kHeaderBytes);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, static_cast<uint32_t>(picture.Width()));
  Put32(out, static_cast<uint32_t>(picture.Height()));  // positive: bottom row first
  Put16(out, 1);                                        // planes
  Put16(out, 24);                                       // bits per pixel
  Put32(out, 0);                                        // BI_RGB, uncompressed
  Put32(out, imageBytes);
  Put32(out, 3780);  // 96 dots per inch, in dots per metre
  Put32(out, 3780);
  Put32(out, 0);  // no palette
  Put32(out, 0);
  for (int y = picture.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb c = picture.At(x, y);
      out.push_back(static_cast<char>(c.b));
      out.push_back(static_cast<char>(c.g));
      out.push_back(static_cast<char>(c.r));
    }
    // Zero to three bytes: a width of 31 has 93 colour bytes and 3 of padding.
    out.append(static_cast<size_t>(rowBytes - picture.Width() * 3), '\0');
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  // Flushing here exposes buffered write errors before the destructor could swallow them; a failed
  // open ends here too.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

Picture ReadBmp(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The size test comes first so that the fixed-offset reads stay in range. An unopenable file
  // reads as empty and is rejected here.
  if (in.size() < kHeaderBytes || in.compare(0, 2, "BM") != 0 || Get(in, 28, 2) != 24 ||
      Get(in, 30, 4) != 0) {
    throw std::runtime_error(path.string() + " is not an uncompressed 24-bit bitmap");
  }
  const auto width = static_cast<int>(Get(in, 18, 4));
  const auto height = static_cast<int>(Get(in, 22, 4));
  const uint32_t dataAt = Get(in, 10, 4);
  // A top-down bitmap stores a negative height, which this refuses.
  if (width <= 0 || height <= 0 ||
      dataAt + static_cast<size_t>(RowBytes(width)) * height > in.size()) {
    throw std::runtime_error(path.string() + " is truncated or not bottom-up");
  }
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    // Row 0 is the top, stored last: at height 32 it is stored row 31.
    const size_t row = dataAt + static_cast<size_t>(RowBytes(width)) * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const size_t at = row + static_cast<size_t>(x) * 3;
      picture.Set(x, y,
                  Rgb{static_cast<uint8_t>(in[at + 2]), static_cast<uint8_t>(in[at + 1]),
                      static_cast<uint8_t>(in[at])});
    }
  }
  return picture;
}

void WritePng(const Picture& picture, const Picture& alpha, const std::filesystem::path& path) {
  if (alpha.Width() != picture.Width() || alpha.Height() != picture.Height())
    throw std::runtime_error("the alpha of " + path.string() + " is not the picture's size");
  // Zeroed because libpng expects its opaque pointer to be null at the start.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width());
  image.height = static_cast<png_uint_32>(picture.Height());
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(picture.Width()) * picture.Height() * 4);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb c = picture.At(x, y);
      rows.insert(rows.end(), {c.r, c.g, c.b, alpha.At(x, y).r});
    }
  }
  // The zeros mean no conversion to 8 bits and tightly packed rows.
  if (png_image_write_to_file(&image, path.c_str(), 0, rows.data(), 0, nullptr) == 0)
    throw std::runtime_error("cannot write " + path.string() + ": " + image.message);
}
