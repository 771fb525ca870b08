/*
 * Carries an absolute stamina value and brings the copy to it by a computed loss or gain, so the
 * player's own methods make the change. The u16 body bounds what read can deliver.
 */
#include "mining/network/event/PStaminaEvent.hpp"

#include <algorithm>

#include "mining/Player.hpp"

namespace mining::network::event {

void PStaminaEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  writeClampedUInt16(out, stamina, "stamina");
}

void PStaminaEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  stamina = in->readUInt16();
}

void PStaminaEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // A received value is 0..65535; one set here may be anything.
  const int32_t target = std::clamp(stamina, 0, 0xFFFF);
  const int32_t now = player->stamina;
  // The branch keeps the amount from being negative when stamina falls: from 100 to 40 calls
  // loseStamina(60), while an equal value calls addStamina(0).
  if (target < now)
    player->loseStamina(now - target);
  else
    player->addStamina(target - now);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PStaminaEvent, "com.tamsinvoll.mining.network.event.PStaminaEvent",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::PStaminaEvent::__reflect(rt::ClassBuilder<PStaminaEvent>& b) {
  using E = PStaminaEvent;
  b.ctor<>().field("stamina", &E::stamina).staticValue("CODE", E::CODE);
}
