/*
 * Builds the event, reads its payload back from a plain event reference, and registers the class
 * with its field aliases.
 */
#include "orvexfl/events/ObjectEvent.hpp"

#include <utility>

namespace orvexfl::events {

// The cast gives null for other event classes, so callers may pass whatever event they received.
rt::Dynamic ObjectEvent::dataOf(const rt::Ref<rt::Event>& e) {
  auto oe = rt::as<ObjectEvent>(e);
  return oe ? oe->data : rt::Dynamic();
}

ObjectEvent::ObjectEvent(rt::Atom type, rt::Dynamic data)
    : rt::Event(type, false, false), data(std::move(data)) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::ObjectEvent, "com.tamsinvoll.orvexfl.events.ObjectEvent", rt::Event)
void orvexfl::events::ObjectEvent::__reflect(rt::ClassBuilder<ObjectEvent>& b) {
  b.ctor<rt::Atom, rt::Dynamic>()
      .field("data", &ObjectEvent::data)
      .alias("value", "data")
      .alias("object", "data");
}
