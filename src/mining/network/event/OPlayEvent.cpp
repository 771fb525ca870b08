/*
 * Replays a named animation on an object and returns its sprite to idle when the animation ends.
 * `execute` hands `playAnimation` a completion, and both that completion and `onComplete` end in
 * the static `completeOn`. Since that needs only the object, the event itself need not outlive the
 * animation.
 */
#include "mining/network/event/OPlayEvent.hpp"

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network::event {

void OPlayEvent::execute(IConnection*) {
  // Marked before the animation starts: a completion that ran at once would otherwise clear the
  // mark first and leave it set for good.
  if (auto sprite = rt::as<world::vehicle::VehicleRenderer>(object->renderer)) sprite->attacking = true;
  // The completion holds the object weakly: the sprite that keeps it belongs
  // to the object, and a strong hold would make a ring of the three.
  rt::WeakRef<world::Object> weak(object.get());
  object->playAnimation(animation, rt::fn([weak]() {
                          // An object freed during the animation gives null here, and nothing is
                          // left to do.
                          if (rt::Ref<world::Object> held = weak.lock()) completeOn(held);
                          return rt::Dynamic();
                        }),
                        false);
}

void OPlayEvent::onComplete() { completeOn(object); }

void OPlayEvent::completeOn(const rt::Ref<world::Object>& object) {
  if (!object) return;
  // The renderer is looked up anew, since the object may have lost or changed its sprite since the
  // animation began.
  auto sprite = rt::as<enemy::AttackRenderer>(object->renderer);
  if (!sprite) return;
  if (auto vehicle = rt::as<world::vehicle::VehicleRenderer>(sprite)) vehicle->attacking = false;
  sprite->playIdle();
}

void OPlayEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeStr(animation);
}

void OPlayEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  animation = in->readStr();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OPlayEvent, "com.tamsinvoll.mining.network.event.OPlayEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OPlayEvent::__reflect(rt::ClassBuilder<OPlayEvent>& b) {
  using E = OPlayEvent;
  b.ctor<rt::Ref<mining::world::Object>, rt::String>()
      .field("animation", &E::animation)
      .method("onComplete", &E::onComplete)
      .staticValue("CODE", E::CODE);
}
