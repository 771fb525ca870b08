/*
 * Fills a removal event and registers it for reflection: type and value go to the base event,
 * while killer, element and area are moved into the event's own fields, so each may be null and is
 * stored unchecked.
 */
#include "mining/world/RemoveEvent.hpp"

namespace mining::world {

RemoveEvent::RemoveEvent(rt::Atom type, rt::Dynamic value, rt::Ref<rt::Object> k, rt::Ref<rt::Object> e,
                         rt::Ref<rt::Object> a)
    : orvexfl::events::ObjectEvent(type, std::move(value)), killer(std::move(k)), element(std::move(e)),
      area(std::move(a)) {}

}  // namespace mining::world

RT_REGISTER(mining::world::RemoveEvent, "com.tamsinvoll.mining.world.RemoveEvent", orvexfl::events::ObjectEvent)
void mining::world::RemoveEvent::__reflect(rt::ClassBuilder<mining::world::RemoveEvent>& b) {
  using E = mining::world::RemoveEvent;
  b.ctor<rt::Atom, rt::Dynamic, rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("killer", &E::killer)
      .field("element", &E::element)
      .field("area", &E::area);
}
