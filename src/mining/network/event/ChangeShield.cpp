/*
 * Sends only whether the shield is up. The receiver finds the item in its own copy's equipment, so
 * the result depends on what that copy wears when fire runs.
 */
#include "mining/network/event/ChangeShield.hpp"

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"

namespace mining::network::event {

void ChangeShield::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeByte(shield ? 1 : 0);
}

void ChangeShield::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  shield = readBool(in);
}

void ChangeShield::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // Stays null when the shield is lowered, when there is no equipment and when no item is in use
  // there. A raised flag without an item therefore looks the same as a lowered shield.
  rt::Ref<item::Item> held;
  if (shield && player->equipment) held = player->equipment->getItemUsed(rt::String("shield"));
  if (player->shield) player->shield->set(held ? rt::Dynamic(held) : rt::Dynamic());
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeShield, "com.tamsinvoll.mining.network.event.ChangeShield",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::ChangeShield::__reflect(rt::ClassBuilder<ChangeShield>& b) {
  using E = ChangeShield;
  b.ctor<>().field("shield", &E::shield).staticValue("CODE", E::CODE);
}
