/*
 * Fills a pointer event from its constructor arguments and registers its fields by name; the
 * modifier bits are stored as given, so 5 means SHIFT and ALT together.
 */
#include "orvexfl/events/TEvent.hpp"

#include <utility>

namespace orvexfl::events {

TEvent::TEvent(rt::Atom type, int32_t id, double stageX, double stageY, int32_t modifiers)
    : rt::Event(type, false, false), id(id), stageX(stageX), stageY(stageY), modifiers(modifiers) {}

}  // namespace orvexfl::events

RT_REGISTER(orvexfl::events::TEvent, "com.tamsinvoll.orvexfl.events.TEvent", rt::Event)
void orvexfl::events::TEvent::__reflect(rt::ClassBuilder<TEvent>& b) {
  b.ctor<rt::Atom, int32_t, double, double, int32_t>()
      .field("id", &TEvent::id)
      .field("stageX", &TEvent::stageX)
      .field("stageY", &TEvent::stageY)
      .field("modifiers", &TEvent::modifiers);
}
