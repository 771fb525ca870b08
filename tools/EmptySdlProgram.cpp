// The smallest program that starts SDL the way the headless game does (the
// offscreen video driver, video, events and game controllers, one hidden
// window, one round of events) and ends: the start-up benchmark's floor,
// what any SDL program pays before it does anything of its own.
#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
  if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("empty", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_HIDDEN);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return window ? 0 : 1;
}
