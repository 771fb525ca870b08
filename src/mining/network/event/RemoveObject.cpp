/*
 * Takes an object out of a receiving game by releasing its number and then having its area's
 * object layer destroy it; players are not valid targets.
 */
#include "mining/network/event/RemoveObject.hpp"

#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::network::event {

bool RemoveObject::isValid() { return object != nullptr && !rt::as<mining::Player>(object); }

void RemoveObject::execute(IConnection*) {
  // Held for the whole replay: the layer may let go of the last reference.
  rt::Ref<world::Object> gone = object;
  // The parent is checked before destroyObject runs. An object that hangs from another does not
  // give its number back here.
  if (!gone->parent) gone->__recycleId();
  // An object that is in no area has no layer to leave, so the replay ends with the step above.
  if (rt::Ref<world::Area> area = gone->getArea(); area && area->objects)
    area->objects->destroyObject(gone, nullptr, nullptr);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveObject, "com.tamsinvoll.mining.network.event.RemoveObject",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RemoveObject::__reflect(rt::ClassBuilder<RemoveObject>& b) {
  using E = RemoveObject;
  b.ctor<rt::Ref<mining::world::Object>>().staticValue("CODE", E::CODE);
}
