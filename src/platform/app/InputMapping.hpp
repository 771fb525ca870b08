#pragma once
// How SDL's input reads on the stage: the pieces of the event translation
// that are plain arithmetic, kept apart so they can be checked alone.

#include <SDL2/SDL_events.h>

#include <cstdint>

namespace platform::app {

class InputMapping {
 public:
  struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
  };
  static Modifiers modifiers(uint16_t sdlMod);

  // The character a key event stands for as a keyboard event's charCode:
  // printable ASCII (letters upper-cased with Shift or Caps Lock), Backspace
  // 8, Tab 9, Enter 13 (both Enters), Escape 27, Delete 127; 0 otherwise.
  // Typed text arrives separately, as "textInput".
  static int32_t charCode(const SDL_Keysym& key);

  // A position in window units as stage pixels: scaled by drawable size over
  // window size on each axis (1 when either is not positive).
  static double toStage(double windowPos, int windowSize, int stageSize);

  // Whole wheel steps, positive when the wheel turns away from the user
  // (scrolls up), whatever the system's "natural scrolling" setting.
  static int32_t wheelDelta(const SDL_MouseWheelEvent& e);
};

}  // namespace platform::app
