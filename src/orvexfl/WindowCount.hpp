#pragma once
// The open-window count: one global integer that tells the program whether a
// modal window is open. The frame hub's default pause test stops the world
// while it is above 0, deferred calls wait while it is not 0, and input
// controls take it as the priority of their listeners so that the most
// recently opened modal window hears input first. By name it is the static
// `window_ct` of orvexfl.Window (that class reflects this variable).
//
// The count is kept by state, not by arithmetic: every modal window carries
// a `counted` flag (initially false). `__windowOpened` adds the window's
// share (2) once, when the flag is clear, and sets it; `__windowClosed` takes
// the share back only when the flag is set, and clears it. A window whose
// cleanup runs before it ever opened (a transition killed before it started,
// the clean-up call at the start of init) therefore never lowers the count,
// and a window opened twice without closing counts once. Code that saves
// the count, sets it to 0 while it hooks up controls and restores it, keeps
// working: the flags are per window, the count is a plain variable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace orvexfl {

class WindowCount : public rt::Object {
 public:
  RT_CLASS(WindowCount)

  // What one open modal window adds.
  static constexpr int32_t SHARE = 2;

  static int32_t window_ct;

  // Adds the share when `counted` is clear and sets it; returns whether it added.
  static bool __windowOpened(bool& counted);
  // Takes the share back when `counted` is set and clears it; returns whether it took it.
  static bool __windowClosed(bool& counted);

 private:
  WindowCount() = default;
};

}  // namespace orvexfl
