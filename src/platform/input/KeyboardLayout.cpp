/*
 * Finds a letter's key in the active layout by counting from SDL_SCANCODE_A, since SDL numbers
 * letter scancodes consecutively ('q' is A + 16).
 */
#include "platform/input/KeyboardLayout.hpp"

#include <SDL2/SDL.h>

namespace platform::input {

int32_t KeyboardLayout::keyAt(char usLetter) {
  if (usLetter < 'a' || usLetter > 'z') return 0;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
  auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (usLetter - 'a'));
  return static_cast<int32_t>(SDL_GetKeyFromScancode(scancode));
}

}  // namespace platform::input
