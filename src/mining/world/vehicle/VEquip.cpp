#include "mining/world/vehicle/VEquip.hpp"

#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::world::vehicle {

VEquip::VEquip(const rt::Ref<Vehicle>& v, const rt::Ref<rt::Object>& player) : vehicle(v), player_(player) {}

rt::Dynamic VEquip::getInventory() { return vehicle ? vehicle->getInventory() : rt::Dynamic(); }

rt::Dynamic VEquip::getEquipment() { return vehicle ? vehicle->getEquipment() : rt::Dynamic(); }

rt::String VEquip::getId() { return vehicle && vehicle->info ? vehicle->info->id : rt::String(); }

rt::Dynamic VEquip::getOwner() {
  rt::Ref<rt::Object> p = player_.lock();
  return p ? rt::Dynamic(p) : rt::Dynamic();
}

rt::Ref<orvexfl::IXml> VEquip::getXml() { return vehicle && vehicle->info ? vehicle->info->xml : nullptr; }

void VEquip::setAbility(const rt::Dynamic&) {}

void VEquip::removeAbility(const rt::Dynamic&) {}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::VEquip, "com.tamsinvoll.mining.world.vehicle.VEquip", rt::Object)
void mining::world::vehicle::VEquip::__reflect(rt::ClassBuilder<VEquip>& b) {
  using V = VEquip;
  b.ctor<rt::Ref<Vehicle>, rt::Ref<rt::Object>>()
      .field("vehicle", &V::vehicle)
      .property("player", &V::get_player, &V::set_player);
  IEquippable::reflectOn(b);
}
