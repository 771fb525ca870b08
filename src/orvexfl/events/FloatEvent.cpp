/*
 * Builds the event and registers it under its dotted name, so reflection can construct it and
 * reach `value` by name.
 */
#include "orvexfl/events/FloatEvent.hpp"

#include <utility>

namespace orvexfl::events {

FloatEvent::FloatEvent(rt::Atom type, double value) : rt::Event(type, false, false), value(value) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::FloatEvent, "com.tamsinvoll.orvexfl.events.FloatEvent", rt::Event)
void orvexfl::events::FloatEvent::__reflect(rt::ClassBuilder<FloatEvent>& b) {
  b.ctor<rt::Atom, double>().field("value", &FloatEvent::value);
}
