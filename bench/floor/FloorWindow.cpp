// The least a program can do to show a window with a frame in it: SDL2's video opened, one
// window made, its surface filled with one colour and presented, with the same hints as the
// real window's backend (software frames presented through the window system's shared images,
// no GL). Linked with the same libraries the host loads at its start and SDL2, which the host
// loads when it opens its window, so what it costs beyond them is the floor of the host's
// own work. Like the host's --frames-log it writes "1 WxH" to FILE once the frame is shown,
// then waits until it is closed (or a signal ends it).
//
//   floor_window WxH FILE

#include <SDL2/SDL.h>

#include <cstdio>

int main(int argc, char** argv) {
  int width = 0;
  int height = 0;
  if (argc != 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 ||
      height <= 0) {
    std::fprintf(stderr, "usage: floor_window WxH FILE\n");
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr) {
    std::fprintf(stderr, "floor_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xC0, 0xC0, 0xC0));
  SDL_UpdateWindowSurface(window);
  if (std::FILE* log = std::fopen(argv[2], "w")) {
    std::fprintf(log, "1 %dx%d\n", surface->w, surface->h);
    std::fclose(log);
  }
  for (SDL_Event e; SDL_WaitEvent(&e) != 0 && e.type != SDL_QUIT;) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
