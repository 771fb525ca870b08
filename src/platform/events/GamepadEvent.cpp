/*
 * Builds and copies gamepad events and registers them by name, with one set of fields serving
 * connection, button and axis events alike.
 */
#include "platform/events/GamepadEvent.hpp"

#include <utility>

namespace platform::events {

// Bubbling and cancelling are fixed to off, which is why the clone has neither to pass on.
GamepadEvent::GamepadEvent(rt::Atom type, int32_t id, int32_t button, int32_t axis, double value)
    : rt::Event(type, false, false), id(id), button(button), axis(axis), value(value) {}

rt::Ref<rt::Event> GamepadEvent::clone() { return rt::make<GamepadEvent>(type, id, button, axis, value); }

}  // namespace platform::events

RT_REGISTER(platform::events::GamepadEvent, "platform.events.GamepadEvent", rt::Event)
void platform::events::GamepadEvent::__reflect(rt::ClassBuilder<GamepadEvent>& b) {
  // Button and axis default to -1 for "does not apply", because 0 is a real button and a real
  // axis.
  b.ctor<rt::Atom, int32_t, int32_t, int32_t, double>(rt::opt(0), rt::opt(-1), rt::opt(-1), rt::opt(0.0))
      .field("id", &GamepadEvent::id)
      .field("button", &GamepadEvent::button)
      .field("axis", &GamepadEvent::axis)
      .field("value", &GamepadEvent::value)
      .staticValue("CONNECT", CONNECT)
      .staticValue("DISCONNECT", DISCONNECT)
      .staticValue("BUTTON_DOWN", BUTTON_DOWN)
      .staticValue("BUTTON_UP", BUTTON_UP)
      .staticValue("AXIS_MOVE", AXIS_MOVE);
}
