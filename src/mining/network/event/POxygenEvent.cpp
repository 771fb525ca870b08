/*
 * Carries an absolute oxygen value and applies it as a difference, through the player's own loss
 * and gain methods instead of a direct assignment. The value is clamped both when written and when
 * fired.
 */
#include "mining/network/event/POxygenEvent.hpp"

#include <algorithm>

#include "mining/Player.hpp"

namespace mining::network::event {

void POxygenEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  writeClampedUInt16(out, oxygen, "oxygen");
}

void POxygenEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  oxygen = in->readUInt16();
}

void POxygenEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // A received value is 0..65535; one set here may be anything.
  const int32_t target = std::clamp(oxygen, 0, 0xFFFF);
  const int32_t now = player->oxygen;
  // Both calls take an amount, not a new level: at 80 with a target of 65 the copy loses 15, and
  // at 65 with a target of 80 it gains 15.
  if (target < now)
    player->loseOxygen(now - target);
  else
    player->addOxygen(target - now);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::POxygenEvent, "com.tamsinvoll.mining.network.event.POxygenEvent",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::POxygenEvent::__reflect(rt::ClassBuilder<POxygenEvent>& b) {
  using E = POxygenEvent;
  b.ctor<>().field("oxygen", &E::oxygen).staticValue("CODE", E::CODE);
}
