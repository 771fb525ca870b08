/*
 * Answers each request for a player's vanity equipment by locking the weak player reference
 * afresh, so nothing is cached. Once the player is gone, every getter gives null instead of
 * failing.
 */
#include "mining/ui/VanityEquip.hpp"

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"

namespace mining::ui {

VanityEquip::VanityEquip(const rt::Ref<Player>& player) : player_(player) {}

rt::Dynamic VanityEquip::getInventory() {
  rt::Ref<Player> p = player_.lock();
  return p ? rt::Dynamic(p->inventory) : rt::Dynamic();
}

rt::Dynamic VanityEquip::getEquipment() {
  rt::Ref<Player> p = player_.lock();
  return p ? rt::Dynamic(p->vanity) : rt::Dynamic();
}

// The id also needs the player's info record; without it the result is a null string, as for a
// missing player.
rt::String VanityEquip::getId() {
  rt::Ref<Player> p = player_.lock();
  return p && p->info ? p->info->id : rt::String();
}

rt::Dynamic VanityEquip::getOwner() { return rt::Dynamic(player_.lock()); }

rt::Ref<orvexfl::IXml> VanityEquip::getXml() {
  rt::Ref<Player> p = player_.lock();
  return p && p->info ? p->info->xml : nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::VanityEquip, "com.tamsinvoll.mining.ui.VanityEquip", rt::Object)
void mining::ui::VanityEquip::__reflect(rt::ClassBuilder<VanityEquip>& b) {
  using V = VanityEquip;
  // The property can be written, so one object can be pointed at another player.
  b.ctor<rt::Ref<Player>>().property("player", &V::get_player, &V::set_player);
  world::IEquippable::reflectOn(b);
}
