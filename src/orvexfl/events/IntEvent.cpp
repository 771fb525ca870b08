/*
 * Wraps an int32_t in an event and registers the two-argument constructor and the `value` field
 * for access by name.
 */
#include "orvexfl/events/IntEvent.hpp"

#include <utility>

namespace orvexfl::events {

IntEvent::IntEvent(rt::Atom type, int32_t value) : rt::Event(type, false, false), value(value) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::IntEvent, "com.tamsinvoll.orvexfl.events.IntEvent", rt::Event)
void orvexfl::events::IntEvent::__reflect(rt::ClassBuilder<IntEvent>& b) {
  b.ctor<rt::Atom, int32_t>().field("value", &IntEvent::value);
}
