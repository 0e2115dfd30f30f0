#include "platform/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "base/Cp1250.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const SdlOptions& options);
  ~SdlBackend() override;

  int64_t Millis() override { return static_cast<int64_t>(SDL_GetTicks64()); }
  double Now() override;
  std::optional<InputEvent> WaitEvent(std::optional<int64_t> deadlineMs) override;
  // SDL's event queue may be pushed to from any thread, and its wait wakes for that.
  void Wake() override {
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
  }
  int ScreenWidth() override { return width_; }
  int ScreenHeight() override { return height_; }
  Frame* PaintTarget() override;
  void Present(const Frame& frame) override;
  void PresentRects(const Frame& frame, const std::vector<Rect>& changed) override;
  void SetFullScreen(bool wholeDisplay) override;
  void SetCursorVisible(bool visible) override {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  }
  bool PlaySoundMemory(const uint8_t* data, size_t size, SoundMode mode) override {
    return audio_.PlayMemory(data, size, mode);
  }
  bool PlaySoundFile(const std::string& path, SoundMode mode) override {
    return audio_.PlayFile(path, mode);
  }
  void StopSound() override { audio_.Stop(); }

 private:
  // Turns one SDL event into ours; nullopt for events the toolkit does not see.
  std::optional<InputEvent> Translate(const SDL_Event& e);
  std::optional<InputEvent> FingerEvent(const SDL_TouchFingerEvent& f, EventKind kind);

  // Whether the surface's pixels are 32 bits with red, green and blue where a frame has them.
  // One whose rows also follow each other without a gap, and that needs no locking, is lent
  // to the application to paint into (one frame in memory instead of two).
  static bool FrameChannels(const SDL_Surface* surface);
  // Copies the rectangles of the frame into the window's surface row by row; false when the
  // surface's pixels are not laid out as the frame's (then SDL converts them).
  static bool CopyRects(const Frame& frame, SDL_Surface* target, const std::vector<Rect>& rects);

  SDL_Window* window_ = nullptr;
  // Whether the window covers the display, and where it was before it did.
  bool fullScreen_ = false;
  SDL_Rect windowed_{};
  bool windowedMaximized_ = false;
  std::vector<SDL_Rect> updated_;  // the rectangles of the last present, kept for their memory
  // The window surface lent to the application as its frame. A new surface (the window was
  // resized) is lent as the other of the two frames, so that the application, seeing another
  // frame, paints it whole.
  Frame lent_[2];
  int lentIndex_ = 0;
  SDL_Surface* lentSurface_ = nullptr;
  bool surfaceChanged_ = true;
  // The event type of Wake (registered with SDL, which hands out user event types).
  uint32_t wakeEvent_ = SDL_USEREVENT;
  int width_ = 0;
  int height_ = 0;
  SdlAudio audio_;
  // Only the first finger on the glass acts as the mouse; the others are ignored.
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

SdlBackend::SdlBackend(const SdlOptions& options) {
  // A finger is turned into mouse events by this backend itself, at the finger's point; SDL's
  // own synthetic mouse events from touch would arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Frames are composed in software; the window system's own shared-memory images present
  // them, without loading a GL driver (and its worker threads) just to copy pixels.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Keep the compositor on: the window is an ordinary application window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
  if (const uint32_t type = SDL_RegisterEvents(1); type != static_cast<uint32_t>(-1))
    wakeEvent_ = type;
  // Without a reachable display SDL falls back to drivers that draw nowhere (offscreen,
  // dummy); a window nobody sees is no window. A driver asked for by name is honoured. On
  // Windows the window system's own driver ("windows") is the real one.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver != nullptr ? driver : "";
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && name != "x11" && name != "wayland" &&
      name != "KMSDRM" && name != "windows") {
    SDL_Quit();
    throw std::runtime_error("cannot open the display (only SDL's \"" + name +
                             "\" video driver is available)");
  }
  // The window opens no larger than the part of the display that windows may take (the
  // display less its panels), in the middle of it: a size asked for that does not fit opens
  // maximised instead, so no part of the window is ever off the screen.
  int w = options.width > 0 ? options.width : 1280;
  int h = options.height > 0 ? options.height : 800;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  SDL_Rect usable{0, 0, w, h};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
    usable = {0, 0, w, h};
  if (w >= usable.w || h >= usable.h) flags |= SDL_WINDOW_MAXIMIZED;
  w = std::min(w, usable.w);
  h = std::min(h, usable.h);
  window_ = SDL_CreateWindow(options.title.c_str(), usable.x + (usable.w - w) / 2,
                             usable.y + (usable.h - h) / 2, w, h, flags);
  if (window_ == nullptr) {
    const std::string reason = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error("cannot create the window: " + reason);
  }
  if (options.fullscreen) SetFullScreen(true);
  SDL_GetWindowSize(window_, &width_, &height_);
  SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
  audio_.Stop();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

void SdlBackend::SetFullScreen(bool wholeDisplay) {
  if (wholeDisplay == fullScreen_) return;
  if (wholeDisplay) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    windowedMaximized_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
    const int display = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    // The desktop's full screen is a request to the window manager; without one (a kiosk X
    // server, Xvfb) nobody acts on it. The window is also made borderless and put over the
    // display by itself, which a window manager that does act then confirms.
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    if (windowedMaximized_) SDL_MaximizeWindow(window_);
  }
  fullScreen_ = wholeDisplay;
}

double SdlBackend::Now() {
  // Local wall-clock time with milliseconds: the offset of the local zone comes from the C
  // library, the milliseconds from the system clock.
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  const double localSeconds =
      static_cast<double>(timegm(&local)) + static_cast<double>(ms % 1000) / 1000.0;
  return kUnixEpochDays + localSeconds / 86400.0;
}

std::optional<InputEvent> SdlBackend::WaitEvent(std::optional<int64_t> deadlineMs) {
  for (;;) {
    SDL_Event e;
    int got = 0;
    if (!deadlineMs) {
      got = SDL_WaitEvent(&e);
    } else {
      const int64_t left = *deadlineMs - Millis();
      if (left <= 0) {
        got = SDL_PollEvent(&e);
      } else {
        got = SDL_WaitEventTimeout(&e, static_cast<int>(left > INT32_MAX ? INT32_MAX : left));
      }
    }
    if (got == 0) {
      // Without a deadline a zero means SDL failed to wait; report no event rather than spin.
      if (!deadlineMs || *deadlineMs - Millis() <= 0) return std::nullopt;
      continue;
    }
    // A wake returns as a deadline would: the application looks at what was handed to it.
    if (e.type == wakeEvent_) return std::nullopt;
    if (std::optional<InputEvent> event = Translate(e)) return event;
  }
}

std::optional<InputEvent> SdlBackend::FingerEvent(const SDL_TouchFingerEvent& f, EventKind kind) {
  InputEvent event;
  event.kind = kind;
  event.button = MouseButton::Left;
  event.fromTouch = true;
  event.x = static_cast<int>(f.x * static_cast<float>(width_));
  event.y = static_cast<int>(f.y * static_cast<float>(height_));
  event.modifiers = SdlModifiers(SDL_GetModState());
  return event;
}

std::optional<InputEvent> SdlBackend::Translate(const SDL_Event& e) {
  InputEvent event;
  switch (e.type) {
    case SDL_QUIT:
      event.kind = EventKind::Quit;
      return event;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        // SDL makes the window a new surface at its next use.
        surfaceChanged_ = true;
        if (e.window.data1 == width_ && e.window.data2 == height_) return std::nullopt;
        width_ = e.window.data1;
        height_ = e.window.data2;
        event.kind = EventKind::Resize;
        event.width = width_;
        event.height = height_;
        return event;
      }
      // The window system lost the window's pixels; the surface still holds the last frame.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window_);
      return std::nullopt;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = SdlKeyToVirtualKey(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk == 0) return std::nullopt;
      event.kind = e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp;
      event.key = vk;
      event.modifiers = SdlModifiers(e.key.keysym.mod);
      return event;
    }
    case SDL_TEXTINPUT: {
      event.kind = EventKind::Text;
      event.text = Utf8ToCp1250(e.text.text);
      if (event.text.empty()) return std::nullopt;
      return event;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      if (e.button.button == SDL_BUTTON_LEFT) {
        event.button = MouseButton::Left;
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        event.button = MouseButton::Right;
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        event.button = MouseButton::Middle;
      } else {
        return std::nullopt;
      }
      event.kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
      event.x = e.button.x;
      event.y = e.button.y;
      event.modifiers = SdlModifiers(SDL_GetModState());
      return event;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      event.kind = EventKind::MouseMove;
      event.x = e.motion.x;
      event.y = e.motion.y;
      event.modifiers = SdlModifiers(SDL_GetModState());
      return event;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) return std::nullopt;
      // A "natural" scrolling setting flips the wheel; the notch away from the user still
      // scrolls up. The event has no point of its own in every SDL 2 release: the pointer's.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      event.kind = EventKind::MouseWheel;
      event.wheel = notches;
      SDL_GetMouseState(&event.x, &event.y);
      event.modifiers = SdlModifiers(SDL_GetModState());
      return event;
    }
    case SDL_FINGERDOWN:
      if (fingerDown_) return std::nullopt;
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      return FingerEvent(e.tfinger, EventKind::MouseDown);
    case SDL_FINGERMOTION:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return std::nullopt;
      return FingerEvent(e.tfinger, EventKind::MouseMove);
    case SDL_FINGERUP:
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return std::nullopt;
      fingerDown_ = false;
      return FingerEvent(e.tfinger, EventKind::MouseUp);
    default:
      return std::nullopt;
  }
}

bool SdlBackend::FrameChannels(const SDL_Surface* surface) {
  // The frame's 0xAARRGGBB pixels are the X server's usual 24-bit visual as they are: nothing
  // is converted, and nothing blended.
  const SDL_PixelFormat* f = surface->format;
  return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u &&
         f->Bmask == 0x000000FFu;
}

Frame* SdlBackend::PaintTarget() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // A surface of another layout, or not yet of the window's new size, is presented from the
  // application's own frame as before.
  if (surface == nullptr || surface->pixels == nullptr || !FrameChannels(surface) ||
      surface->pitch != surface->w * 4 || SDL_MUSTLOCK(surface) || surface->w != width_ ||
      surface->h != height_)
    return nullptr;
  Frame& frame = lent_[lentIndex_];
  if (surfaceChanged_ || surface != lentSurface_ || frame.pixels.data() != surface->pixels ||
      frame.width != surface->w || frame.height != surface->h) {
    lentIndex_ = 1 - lentIndex_;
    Frame& fresh = lent_[lentIndex_];
    fresh.width = surface->w;
    fresh.height = surface->h;
    fresh.pixels.Borrow(static_cast<uint32_t*>(surface->pixels),
                        static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    // The other frame lends nothing any more.
    lent_[1 - lentIndex_] = Frame{};
    lentSurface_ = surface;
    surfaceChanged_ = false;
  }
  return &lent_[lentIndex_];
}

bool SdlBackend::CopyRects(const Frame& frame, SDL_Surface* target,
                           const std::vector<Rect>& rects) {
  if (!FrameChannels(target) || frame.width != target->w || frame.height != target->h) return false;
  // The application painted into the surface itself: there is nothing to copy.
  if (frame.pixels.data() == static_cast<const uint32_t*>(target->pixels)) return true;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  auto* pixels = static_cast<uint8_t*>(target->pixels);
  for (const Rect& r : rects) {
    const int left = std::max(r.left, 0);
    const int right = std::min(r.right, frame.width);
    if (right <= left) continue;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, frame.height); ++y)
      std::memcpy(pixels + static_cast<size_t>(y) * target->pitch + static_cast<size_t>(left) * 4,
                  frame.pixels.data() + static_cast<size_t>(y) * frame.width + left,
                  static_cast<size_t>(right - left) * 4);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  return true;
}

void SdlBackend::Present(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  if (!CopyRects(frame, target, {{0, 0, frame.width, frame.height}})) {
    // The frame only lends its pixels to the blit.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(frame.pixels.data()), frame.width, frame.height, 32, frame.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) return;
    // The frame is opaque: copied, never blended over what the window showed.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    // A frame composed for an older size (the window was just resized) is drawn at the top
    // left on black until the toolkit composes one of the new size.
    if (frame.width != target->w || frame.height != target->h)
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
  }
  SDL_UpdateWindowSurface(window_);
}

void SdlBackend::PresentRects(const Frame& frame, const std::vector<Rect>& changed) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (target == nullptr) return;
  if (!CopyRects(frame, target, changed)) {
    Present(frame);
    return;
  }
  updated_.clear();
  for (const Rect& r : changed) {
    const SDL_Rect clipped{std::max(r.left, 0), std::max(r.top, 0),
                           std::min(r.right, frame.width) - std::max(r.left, 0),
                           std::min(r.bottom, frame.height) - std::max(r.top, 0)};
    if (clipped.w > 0 && clipped.h > 0) updated_.push_back(clipped);
  }
  if (!updated_.empty())
    SDL_UpdateWindowSurfaceRects(window_, updated_.data(), static_cast<int>(updated_.size()));
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

}  // namespace platform

platform::Backend* CreateWindowBackend(const platform::SdlOptions* options, std::string* error) {
  // No exception crosses into a caller that found this function by name.
  try {
    return platform::CreateSdlBackend(*options).release();
  } catch (const std::exception& e) {
    *error = e.what();
  } catch (...) {
    *error = "the window could not be opened";
  }
  return nullptr;
}
