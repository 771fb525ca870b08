/*
 * Turns SDL key, pointer and wheel data into the values the stage uses, in functions that keep no
 * state.
 */
#include "platform/app/InputMapping.hpp"

#include <SDL2/SDL_keycode.h>

namespace platform::app {

InputMapping::Modifiers InputMapping::modifiers(uint16_t mod) {
  return {(mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_SHIFT) != 0};
}

int32_t InputMapping::charCode(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_DELETE: return 127;
    default: break;
  }
  if (key.sym < 32 || key.sym > 126) return 0;
  int32_t c = key.sym;
  // Shift and Caps Lock cancel each other: 'a' (97) becomes 65 with either one, and stays 97 with
  // both.
  const bool upper = ((key.mod & KMOD_SHIFT) != 0) != ((key.mod & KMOD_CAPS) != 0);
  if (upper && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  return c;
}

// Position 100 in a window 800 wide with a stage of 1600 gives 200; a size of zero leaves the
// position unscaled.
double InputMapping::toStage(double windowPos, int windowSize, int stageSize) {
  if (windowSize <= 0 || stageSize <= 0 || windowSize == stageSize) return windowPos;
  return windowPos * static_cast<double>(stageSize) / static_cast<double>(windowSize);
}

int32_t InputMapping::wheelDelta(const SDL_MouseWheelEvent& e) {
  const int32_t y = e.y;
  return e.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y;
}

}  // namespace platform::app
