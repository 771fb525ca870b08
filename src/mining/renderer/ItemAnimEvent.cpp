/*
 * Carries a slot, an animation name and a loop flag on an event built with both base flags false;
 * the three values are also reflected, so they can be read by name.
 */
#include "mining/renderer/ItemAnimEvent.hpp"

namespace mining::renderer {

ItemAnimEvent::ItemAnimEvent(rt::Atom type, const rt::String& slot, const rt::String& anim, bool loop)
    : rt::Event(type, false, false), slot(slot), anim(anim), loop(loop) {}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ItemAnimEvent, "com.tamsinvoll.mining.renderer.ItemAnimEvent", rt::Event)
void mining::renderer::ItemAnimEvent::__reflect(rt::ClassBuilder<ItemAnimEvent>& b) {
  using T = mining::renderer::ItemAnimEvent;
  b.ctor<rt::Atom, rt::String, rt::String, bool>()
      .field("slot", &T::slot)
      .field("anim", &T::anim)
      .field("loop", &T::loop);
}
