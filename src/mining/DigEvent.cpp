/*
 * Hands type, item, projectile, name and slot on to ToolEvent, stores the tile in its own two
 * fields, and registers the class with ToolEvent as parent, listing only the tile fields here.
 */
#include "mining/DigEvent.hpp"

namespace mining {

DigEvent::DigEvent(rt::Atom type, rt::Ref<item::ItemInfo> i, rt::Ref<rt::Object> p, rt::String n, rt::String s,
                   int32_t x, int32_t y)
    : ToolEvent(type, std::move(i), std::move(p), std::move(n), std::move(s)), tx(x), ty(y) {}

}  // namespace mining

RT_REGISTER(mining::DigEvent, "com.tamsinvoll.mining.DigEvent", mining::ToolEvent)
void mining::DigEvent::__reflect(rt::ClassBuilder<DigEvent>& b) {
  using E = DigEvent;
  b.ctor<rt::Atom, rt::Ref<item::ItemInfo>, rt::Ref<rt::Object>, rt::String, rt::String, int32_t, int32_t>()
      .field("tx", &E::tx)
      .field("ty", &E::ty);
}
