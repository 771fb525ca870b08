#include "mining/network/event/DamagePlayerEvent.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/event/WireU16.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace mining::network::event {

DamagePlayerEvent::DamagePlayerEvent(rt::String user, int32_t damage, int32_t flags, rt::Ref<world::Object> attacker,
                                     rt::Ref<world::Element> element, double scaleX, bool playSFX,
                                     rt::Ref<world::HitEffects> hitEffects)
    : PlayerNetworkEvent(std::move(user)),
      damage(damage),
      flags(flags),
      attacker(std::move(attacker)),
      element(std::move(element)),
      scaleX(scaleX),
      playSFX(playSFX),
      hitEffects(std::move(hitEffects)) {}

int32_t DamagePlayerEvent::packFlags(int32_t flags, double scaleX, bool playSFX) {
  int32_t b = flags & FLAG_BITS;
  if (scaleX < 0) b |= RIGHT;
  if (scaleX > 0) b |= LEFT;
  if (playSFX) b |= SFX;
  return b;
}

void DamagePlayerEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  WireU16::write(out, damage, "DamagePlayerEvent", "damage");
  out->writeByte(packFlags(flags, scaleX, playSFX));
  // An attacker still without an id cannot be named: it goes as none.
  out->writeUInt24(attacker && attacker->__id >= 0 ? attacker->__id & 0xFFFFFF : NO_ATTACKER);
  out->writeStr(element ? element->id : rt::String());
  world::HitEffects::write(out, hitEffects);
}

void DamagePlayerEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  damage = in->readUInt16();
  const int32_t b = in->readByte();
  flags = b & FLAG_BITS;
  scaleX = (b & RIGHT) ? -1.0 : (b & LEFT) ? 1.0 : 0.0;
  playSFX = (b & SFX) != 0;
  const int32_t id = in->readUInt24();
  attacker = id == NO_ATTACKER ? nullptr : world::Object::getById(id);
  const rt::String elementId = in->readStr();
  hitEffects = world::HitEffects::read(in);
  // The look-ups report after the whole body is read.
  element = elementId.isNull() ? nullptr : world::Element::get(elementId);
  // The attacker is gone on this game: the blow is not applied.
  if (id != NO_ATTACKER && !attacker) user = rt::String();
}

void DamagePlayerEvent::execute(IConnection*) {
  rt::Ref<Main> app = Main::running();
  if (!app || user.isNull() || user != Main::getLocalName()) return;
  // Without PvP, players do not hurt each other.
  if (!Player::PVP && attacker && attacker->isPlayer()) return;
  rt::Ref<Player> player = rt::as<Player>(app->player);
  if (!player) return;
  rt::Ref<world::Object> target = player;
  if (rt::Ref<world::vehicle::Vehicle> ridden = player->vehicle) target = ridden;
  rt::Ref<world::Area> area = player->getArea();
  // A close melee blow misses a target that cannot be hit now (dodging).
  if ((flags & world::Object::FLAG_16) && !target->canHit()) return;
  const rt::Dynamic by = attacker ? rt::Dynamic(attacker) : rt::Dynamic();
  const int32_t lost = target->loseHealth(damage, flags, by, element, scaleX, playSFX);
  if (!hitEffects) return;
  // The effects run as this game's own action, so the watchers replicate
  // the push and the effect; the flag is put back on every way out.
  orvexfl::transition::ActionKeyScope acting(true);
  rt::Dynamic source = area && area->renderer ? rt::Dynamic(area->renderer) : rt::Dynamic();
  hitEffects->execute(target, by, source, lost);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::DamagePlayerEvent, "com.tamsinvoll.mining.network.event.DamagePlayerEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::DamagePlayerEvent::__reflect(rt::ClassBuilder<DamagePlayerEvent>& b) {
  using E = DamagePlayerEvent;
  b.ctor<rt::String, int32_t, int32_t, rt::Ref<mining::world::Object>, rt::Ref<mining::world::Element>, double, bool,
         rt::Ref<mining::world::HitEffects>>()
      .field("damage", &E::damage)
      .field("flags", &E::flags)
      .field("attacker", &E::attacker)
      .field("element", &E::element)
      .field("scaleX", &E::scaleX)
      .field("playSFX", &E::playSFX)
      .field("hitEffects", &E::hitEffects)
      .staticMethod("packFlags", &E::packFlags)
      .staticValue("CODE", E::CODE)
      .staticValue("RIGHT", E::RIGHT)
      .staticValue("LEFT", E::LEFT)
      .staticValue("SFX", E::SFX);
}
