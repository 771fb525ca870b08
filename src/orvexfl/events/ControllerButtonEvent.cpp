/*
 * Carries the gamepad and button of one press or release; the event type alone tells which of the
 * two happened.
 */
#include "orvexfl/events/ControllerButtonEvent.hpp"

#include <utility>

namespace orvexfl::events {

// id comes before button and both are int32_t, so swapped arguments compile unnoticed.
ControllerButtonEvent::ControllerButtonEvent(rt::Atom type, int32_t id, int32_t button)
    : rt::Event(type, false, false), id(id), button(button) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::ControllerButtonEvent, "com.tamsinvoll.orvexfl.events.ControllerButtonEvent", rt::Event)
void orvexfl::events::ControllerButtonEvent::__reflect(rt::ClassBuilder<ControllerButtonEvent>& b) {
  b.ctor<rt::Atom, int32_t, int32_t>()
      .field("id", &ControllerButtonEvent::id)
      .field("button", &ControllerButtonEvent::button);
}
