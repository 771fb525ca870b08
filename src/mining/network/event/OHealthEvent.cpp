/*
 * Carries an object's absolute health and picks the channel for each update. `getChannel` also
 * records the object in the health ring, so calling it changes what the next call returns.
 */
#include "mining/network/event/OHealthEvent.hpp"

#include "mining/network/event/WireU16.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/world/Area.hpp"

namespace mining::network::event {

int32_t OHealthEvent::getChannel(const rt::String&, const Users&) {
  if (health <= 0 && attacker) return 0;
  rt::Ref<ObjectCodes> ring = getObjectCodes(CODE);
  const int32_t id = object ? object->__id : __id;
  // Known before: the object already has a code in the ring, so the games
  // have had a reliable update to build on.
  const bool known = ring->codeOf(id) >= 0;
  // `codeOf` must be asked before `codeFor`, which gives the object a code; the other way round
  // even a first update would count as known and miss the reliable stream. Code 3 gives (3 << 8) |
  // 69 = 837.
  const int32_t code = ring->codeFor(id);
  return known ? (code << 8) | CODE : 0;
}

void OHealthEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  WireU16::write(out, health, "OHealthEvent", "health");
  out->writeByte(attacker ? 1 : 0);
}

void OHealthEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  health = in->readUInt16();
  attacker = in->readByte() == 1;
}

void OHealthEvent::execute(IConnection*) {
  if (!object) return;
  // Area view and sprite are taken before `setHealth`, so the blood can still be shown if that
  // call detaches the object from them.
  rt::Ref<world::Area> area = object->getArea();
  rt::Ref<renderer::AreaRenderer> view = area ? area->renderer : nullptr;
  rt::Ref<lerps::LerpSpriteBase> sprite = object->renderer;
  // The body tells only that there was an attacker, not which, so the object itself is passed in
  // that place.
  object->setHealth(health, false, attacker ? rt::Dynamic(object) : rt::Dynamic());
  if (health <= 0 && attacker && view && sprite) renderer::CollectLoot::showBlood(view, object, sprite);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OHealthEvent, "com.tamsinvoll.mining.network.event.OHealthEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OHealthEvent::__reflect(rt::ClassBuilder<OHealthEvent>& b) {
  using E = OHealthEvent;
  b.ctor<rt::Ref<mining::world::Object>, int32_t, bool>()
      .field("health", &E::health)
      .field("attacker", &E::attacker)
      .staticValue("CODE", E::CODE);
}
