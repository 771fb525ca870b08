#include "platform/events/GamepadEvent.hpp"

#include <utility>

namespace platform::events {

GamepadEvent::GamepadEvent(rt::Atom type, int32_t id, int32_t button, int32_t axis, double value)
    : rt::Event(type, false, false), id(id), button(button), axis(axis), value(value) {}

rt::Ref<rt::Event> GamepadEvent::clone() { return rt::make<GamepadEvent>(type, id, button, axis, value); }

}  // namespace platform::events

namespace {
// Reflected construction keeps the C++ defaults for missing or null arguments.
rt::Ref<rt::Object> createGamepadEvent(rt::Args a) {
  auto intOr = [&](size_t i, int32_t def) { return rt::arg(a, i).isNull() ? def : rt::arg(a, i).toInt(); };
  return rt::make<platform::events::GamepadEvent>(rt::arg(a, 0).toStringOrNull(), intOr(1, 0), intOr(2, -1),
                                                  intOr(3, -1), rt::arg(a, 4).toFloat());
}
}  // namespace

RT_REGISTER(platform::events::GamepadEvent, "platform.events.GamepadEvent", rt::Event)
void platform::events::GamepadEvent::__reflect(rt::ClassBuilder<GamepadEvent>& b) {
  b.ctorRaw(&createGamepadEvent)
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
