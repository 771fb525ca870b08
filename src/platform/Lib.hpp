#pragma once
// The program's handle on the display list and the clock.
//
// `Lib.current` is the root sprite, a child of the one stage
// (`Lib.current.stage`). The application makes the stage with the window's
// size through createStage; whatever asks for `current` first without one
// (tests, headless tools) gets a 1280 x 720 stage made for it. Reading
// `Lib.current` by name before either has happened gives null.
//
// `getTimer()` is the time since the program started in whole milliseconds
// (rounded down). The time source can be replaced: tests and headless runs
// install a manual clock and step it, so frame timing is exact and
// repeatable.

#include <cstdint>
#include <functional>

#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace platform {

class Lib : public rt::Object {
 public:
  RT_CLASS(Lib)

  // The root sprite, making the default stage when there is none.
  static rt::Ref<display::Sprite> current();
  static rt::Ref<display::Stage> stage();
  // A new stage of that size with a new root sprite on it; replaces the
  // previous pair (which is left as it is).
  static rt::Ref<display::Stage> createStage(int32_t width, int32_t height);
  // Forgets the stage and the root sprite (tests start afresh with it).
  static void reset();

  static int32_t getTimer();
  // Milliseconds since start as a function; null restores the system clock.
  static void setTimeSource(std::function<double()> millisecondsSinceStart);
  // A manual clock standing at `ms`, moved only by advanceTime.
  static void useManualTime(double ms = 0);
  static void advanceTime(double ms);
  // The manual clock's reading in milliseconds, fraction included.
  static double manualTime();
  static void useSystemTime() { setTimeSource(nullptr); }
};

}  // namespace platform
