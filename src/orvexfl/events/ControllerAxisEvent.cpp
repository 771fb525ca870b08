/*
 * Carries one gamepad axis change as an event and registers the class so that it can be built and
 * read by name.
 */
#include "orvexfl/events/ControllerAxisEvent.hpp"

#include <utility>

namespace orvexfl::events {

// id and axis are neighbours of the same type, so swapped arguments would still compile.
ControllerAxisEvent::ControllerAxisEvent(rt::Atom type, int32_t id, int32_t axis, double x, double y)
    : rt::Event(type, false, false), id(id), axis(axis), x(x), y(y) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::ControllerAxisEvent, "com.tamsinvoll.orvexfl.events.ControllerAxisEvent", rt::Event)
void orvexfl::events::ControllerAxisEvent::__reflect(rt::ClassBuilder<ControllerAxisEvent>& b) {
  b.ctor<rt::Atom, int32_t, int32_t, double, double>()
      .field("id", &ControllerAxisEvent::id)
      .field("axis", &ControllerAxisEvent::axis)
      .field("x", &ControllerAxisEvent::x)
      .field("y", &ControllerAxisEvent::y);
}
