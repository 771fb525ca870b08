/*
 * Carries the details of one mining action to listeners as plain fields, and registers them for
 * scripts under the same names.
 */
#include "mining/world/MineEvent.hpp"

#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"

namespace mining::world {

MineEvent::MineEvent(rt::Atom type, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t light,
                     const rt::Ref<world::Object>& object)
    : rt::Event(type, false, false), area(area), light(light), x(x), y(y), object(object) {}

}  // namespace mining::world

RT_REGISTER(mining::world::MineEvent, "com.tamsinvoll.mining.world.MineEvent", rt::Event)
void mining::world::MineEvent::__reflect(rt::ClassBuilder<MineEvent>& b) {
  using E = MineEvent;
  // Arguments follow the constructor's order, where light comes after x and y, not the order of
  // the fields.
  b.ctor<rt::Atom, rt::Ref<Area>, int32_t, int32_t, int32_t, rt::Ref<world::Object>>()
      .field("area", &E::area)
      .field("light", &E::light)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("object", &E::object);
}
