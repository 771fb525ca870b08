#pragma once
// A gamepad announcement: a pad connected or disconnected
// ("gamepadConnect", "gamepadDisconnect"), a button down or up
// ("gamepadButtonDown", "gamepadButtonUp") or an axis moved
// ("gamepadAxisMove"). `id` names the pad for as long as it stays connected.
// Buttons: 0 A, 1 B, 2 X, 3 Y, 4 BACK, 5 GUIDE, 6 START, 7 left stick,
// 8 right stick, 9 left shoulder, 10 right shoulder, 11-14 D-pad up, down,
// left, right. Axes: 0 left x, 1 left y, 2 right x, 3 right y, 4 left
// trigger, 5 right trigger; `value` in -1..1 (triggers 0..1). Never bubbles.

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class GamepadEvent : public rt::Event {
 public:
  RT_CLASS(GamepadEvent)

  static inline const rt::Atom CONNECT{"gamepadConnect"};
  static inline const rt::Atom DISCONNECT{"gamepadDisconnect"};
  static inline const rt::Atom BUTTON_DOWN{"gamepadButtonDown"};
  static inline const rt::Atom BUTTON_UP{"gamepadButtonUp"};
  static inline const rt::Atom AXIS_MOVE{"gamepadAxisMove"};

  explicit GamepadEvent(rt::Atom type, int32_t id = 0, int32_t button = -1, int32_t axis = -1, double value = 0);
  explicit GamepadEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t id = 0;
  int32_t button = -1;
  int32_t axis = -1;
  double value = 0;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events
