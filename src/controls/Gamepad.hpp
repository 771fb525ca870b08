#pragma once
// The GUI toolkit's gamepad dispatcher: the one place engine buttons listen
// for gamepad buttons ("button_down" / "button_up", ControllerButtonEvents
// with the pad's `id` and the `button`). The logical controller creates the
// shared `instance` when it is constructed (if there is none yet) and
// re-announces every gamepad button there, so it exists from start-up on.
// No fields and no operations of its own.

#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace controls {

class Gamepad : public rt::EventDispatcher {
 public:
  RT_CLASS(Gamepad)

  Gamepad() = default;
  explicit Gamepad(rt::EmptyTag) {}

  static rt::Ref<Gamepad> instance;
};

}  // namespace controls
