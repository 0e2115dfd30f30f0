#pragma once
// The real backend: one SDL2 window is the screen, input comes from SDL's keyboard, text,
// mouse and touch events, sound goes to SDL's audio device and time is the wall clock. It is
// the library libui_window.so, which programs that always open a window link; the host loads it
// at run time, only when it opens one, through CreateWindowBackend.

#include <memory>
#include <string>

#include "platform/Platform.h"

namespace platform {

struct SdlOptions {
  int width = 1280;
  int height = 800;
  // The desktop's full screen instead of a resizable window. Without it the window opens at
  // width x height, or maximised when that does not fit on the display.
  bool fullscreen = false;
  // The window's caption (UTF-8).
  std::string title = "Analogie, czytanie";
};

// Opens the window. Throws std::runtime_error naming SDL's reason when there is no display or
// the window cannot be made. A missing sound device is not an error: sound then goes to SDL's
// silent driver, so sounds still last as long as they would be heard.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options);

}  // namespace platform

// The library's entry point for a program that loads it with dlopen: CreateSdlBackend's
// backend, owned by the caller, or null with `error` set to the reason it could not be made.
extern "C" platform::Backend* CreateWindowBackend(const platform::SdlOptions* options,
                                                  std::string* error);
