/*
 * Hands its constructor arguments to the listeners as plain fields, which reflection also exposes
 * by name.
 */
#include "mining/structure/NotifyEvent.hpp"

namespace mining::structure {

// The references and the name are moved into the fields; nothing is checked, so null arguments
// arrive as null.
NotifyEvent::NotifyEvent(rt::Atom type, rt::Ref<rt::Object> n, rt::Ref<rt::Object> i, int32_t c, rt::String nm)
    : rt::Event(type), npc(std::move(n)), item(std::move(i)), ct(c), name(std::move(nm)) {}

}  // namespace mining::structure

RT_REGISTER(mining::structure::NotifyEvent, "com.tamsinvoll.mining.structure.NotifyEvent", rt::Event)
void mining::structure::NotifyEvent::__reflect(rt::ClassBuilder<NotifyEvent>& b) {
  using E = NotifyEvent;
  b.ctor<rt::Atom, rt::Ref<rt::Object>, rt::Ref<rt::Object>, int32_t, rt::String>()
      .field("npc", &E::npc)
      .field("item", &E::item)
      .field("ct", &E::ct)
      .field("name", &E::name);
}
