/*
 * Presents a vehicle and its rider as one equippable owner: abilities, equipment, id and
 * definition come from the vehicle, while the owner is the player. The inventory is chosen in the
 * constructor and, where it is a joined one, torn down by a deferred call. Users should therefore
 * work with it promptly and not keep it.
 */
#include "mining/world/vehicle/VEquip.hpp"

#include "mining/Player.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/InvokeLater.hpp"

namespace mining::world::vehicle {

VEquip::VEquip(const rt::Ref<Vehicle>& v, const rt::Ref<rt::Object>& player) : vehicle(v), player_(player) {
  static const rt::String kDrone("drone");
  rt::Ref<Player> p = rt::as<Player>(player);
  rt::Ref<item::BaseInventory> own = p ? rt::Ref<item::BaseInventory>(p->inventory) : nullptr;
  rt::Ref<orvexfl::IXml> xml = getXml();
  if (xml && xml->get(kDrone) == rt::String("true")) {
    // A drone's rider works from the player's own inventory alone, which is null when the player
    // argument is not a Player.
    inv = own;
  } else {
    auto members = rt::make<rt::Array<rt::Ref<item::BaseInventory>>>();
    // The vehicle's inventory is pushed ahead of the player's, and a missing one is left out, so
    // the joined list may be empty.
    if (vehicle && vehicle->inventory) members->push(vehicle->inventory);
    if (own) members->push(own);
    inv = rt::make<item::CompoundInventory>(members);
  }
  // Deferred so that the code creating this object can still use the joined inventory first.
  rt::make<orvexfl::InvokeLater>(rt::self(this, &VEquip::destroyInv), 0);
}

rt::Dynamic VEquip::getInventory() { return inv ? rt::Dynamic(inv) : rt::Dynamic(); }

rt::Dynamic VEquip::getEquipment() { return vehicle ? vehicle->getEquipment() : rt::Dynamic(); }

rt::String VEquip::getId() { return vehicle && vehicle->info ? vehicle->info->id : rt::String(); }

rt::Dynamic VEquip::getOwner() {
  // The player is held weakly, so the owner becomes null once the player is gone.
  rt::Ref<rt::Object> p = player_.lock();
  return p ? rt::Dynamic(p) : rt::Dynamic();
}

rt::Ref<orvexfl::IXml> VEquip::getXml() { return vehicle && vehicle->info ? vehicle->info->xml : nullptr; }

void VEquip::setAbility(const rt::Dynamic& ability) {
  if (vehicle) vehicle->setAbility(ability);
}

void VEquip::removeAbility(const rt::Dynamic& ability) {
  if (vehicle) vehicle->removeAbility(ability);
}

void VEquip::destroyInv() {
  // The cast keeps a drone rider's own inventory from being destroyed, unless that is itself a
  // compound one.
  if (rt::Ref<item::CompoundInventory> joined = rt::as<item::CompoundInventory>(inv)) joined->destroy();
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::VEquip, "com.tamsinvoll.mining.world.vehicle.VEquip", rt::Object)
void mining::world::vehicle::VEquip::__reflect(rt::ClassBuilder<VEquip>& b) {
  using V = VEquip;
  b.ctor<rt::Ref<Vehicle>, rt::Ref<rt::Object>>()
      .field("vehicle", &V::vehicle)
      .property("player", &V::get_player, &V::set_player)
      .field("inv", &V::inv)
      .method("destroyInv", &V::destroyInv);
  IEquippable::reflectOn(b);
}
