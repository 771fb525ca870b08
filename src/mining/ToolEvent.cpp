/*
 * Moves the by-value arguments into the event's fields and registers the class for reflection,
 * with those four fields exposed by name.
 */
#include "mining/ToolEvent.hpp"

namespace mining {

ToolEvent::ToolEvent(rt::Atom type, rt::Ref<item::ItemInfo> i, rt::Ref<rt::Object> p, rt::String n,
                     rt::String s)
    : rt::Event(type), item(std::move(i)), projectile(std::move(p)), name(std::move(n)), slot(std::move(s)) {}

}  // namespace mining

RT_REGISTER(mining::ToolEvent, "com.tamsinvoll.mining.ToolEvent", rt::Event)
void mining::ToolEvent::__reflect(rt::ClassBuilder<ToolEvent>& b) {
  using E = ToolEvent;
  // No argument has a default here, so a use that fires nothing still passes null as the
  // projectile.
  b.ctor<rt::Atom, rt::Ref<item::ItemInfo>, rt::Ref<rt::Object>, rt::String, rt::String>()
      .field("item", &E::item)
      .field("projectile", &E::projectile)
      .field("name", &E::name)
      .field("slot", &E::slot);
}
