// Pictures: Windows BMP decoding into 32-bit pixels, and drawing them on a canvas.

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "ui/Graphics.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Largest side and area accepted; a header promising more is damaged or hostile. (Run-length
// images can promise a huge area in a few bytes, so the area needs its own limit.)
constexpr int64_t kMaxSide = 32768;
constexpr int64_t kMaxPixels = int64_t{16} * 1024 * 1024;

// Checks the headers before the decoder sees the bytes, so that a damaged file is refused
// with a message instead of reaching into memory it does not have.
void CheckBmpHeaders(const uint8_t* data, size_t size) {
  if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  const uint32_t pixelOffset = Le32(data + 10);
  const uint32_t infoSize = Le32(data + 14);
  int64_t width = 0;
  int64_t height = 0;
  int bits = 0;
  uint32_t compression = 0;
  if (infoSize == 12) {
    width = Le16(data + 18);
    height = Le16(data + 20);
    bits = Le16(data + 24);
  } else if (infoSize >= 40 && size >= 14 + 40) {
    width = static_cast<int32_t>(Le32(data + 18));
    height = static_cast<int32_t>(Le32(data + 22));
    bits = Le16(data + 28);
    compression = Le32(data + 30);
  } else {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      width * height > kMaxPixels) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
  if (compression == 0 || (compression == 3 && (bits == 16 || bits == 32))) {
    const int64_t stride = ((width * bits + 31) / 32) * 4;
    if (pixelOffset > size || static_cast<int64_t>(size - pixelOffset) < stride * height) {
      throw EInvalidGraphic("Bitmap image is not valid");
    }
  } else if ((compression == 1 && bits == 8) || (compression == 2 && bits == 4)) {
    if (pixelOffset >= size) throw EInvalidGraphic("Bitmap image is not valid");
  } else {
    throw EInvalidGraphic("Bitmap image is not valid");
  }
}

}  // namespace

void TBitmap::SetSize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == frame_.width && height == frame_.height) return;
  frame_.Resize(width, height);
  std::fill(frame_.pixels.begin(), frame_.pixels.end(), 0xFFFFFFFFu);
}

void TBitmap::LoadFromStream(TStream& stream) {
  const long long remaining = stream.Size() - stream.Position();
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0LL, remaining)));
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<long>(bytes.size()));
  LoadFromBytes(bytes.data(), bytes.size());
}

void TBitmap::LoadFromBytes(const uint8_t* data, size_t size) {
  CheckBmpHeaders(data, size);
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* loaded = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
  if (!loaded) throw EInvalidGraphic("Bitmap image is not valid");
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) throw EInvalidGraphic("Bitmap image is not valid");
  platform::Frame frame;
  frame.Resize(argb->w, argb->h);
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    uint32_t* out = frame.pixels.data() + static_cast<size_t>(y) * frame.width;
    // The pictures are opaque: a 32-bit bitmap's fourth byte is padding, not transparency.
    for (int x = 0; x < argb->w; ++x) out[x] = row[x] | 0xFF000000u;
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  frame_ = std::move(frame);
}

TCanvas* TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  // Rebound at every call: the size may have changed since the last one.
  canvas_->Bind(&frame_, {0, 0}, {0, 0, frame_.width, frame_.height});
  return canvas_.get();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  StretchDraw({x, y, x + bitmap.Width(), y + bitmap.Height()}, bitmap);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap) {
  if (!frame_ || bitmap.Empty() || rect.IsEmpty()) return;
  const platform::Frame& src = bitmap.Pixels();
  const TRect dst = ToFrame(rect);
  const TRect r = dst.Intersect(clip_).Intersect({0, 0, frame_->width, frame_->height});
  if (r.IsEmpty()) return;
  const int64_t dw = dst.Width();
  const int64_t dh = dst.Height();
  const bool same = dw == src.width && dh == src.height;
  for (int y = r.Top; y < r.Bottom; ++y) {
    // Nearest pixel, sampled at the centre of each destination pixel.
    const int sy = same ? y - dst.Top
                        : static_cast<int>((int64_t{y - dst.Top} * 2 + 1) * src.height / (2 * dh));
    const uint32_t* in = src.pixels.data() + static_cast<size_t>(sy) * src.width;
    uint32_t* out = frame_->pixels.data() + static_cast<size_t>(y) * frame_->width;
    if (same) {
      std::memcpy(out + r.Left, in + (r.Left - dst.Left), static_cast<size_t>(r.Width()) * 4);
      continue;
    }
    for (int x = r.Left; x < r.Right; ++x) {
      out[x] = in[(int64_t{x - dst.Left} * 2 + 1) * src.width / (2 * dw)];
    }
  }
}
