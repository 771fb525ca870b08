/*
 * Acts on whatever item sits in one named slot of an owner's equipment, without holding the item
 * itself. Each call looks up the owner's EquipmentSlots anew and then the slot, so a swapped item
 * is followed at once, and a missing owner, equipment or item turns the call into nothing. The
 * player argument has no effect; the stored owner decides.
 */
#include "mining/item/EquipmentSlot.hpp"

#include <utility>

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/ByName.hpp"

namespace mining::item {

namespace {

// Gives null when the owner is null or its answer is not an EquipmentSlots, so callers test the
// result before use.
rt::Ref<EquipmentSlots> equipmentOf(const rt::Dynamic& eq) {
  if (eq.isNull()) return nullptr;
  // A player, a vehicle, an IEquippable, else a script's object by name.
  if (rt::Ref<Player> p = eq.as<Player>()) return p->getEquipment().as<EquipmentSlots>();
  if (rt::Ref<world::vehicle::Vehicle> v = eq.as<world::vehicle::Vehicle>()) return v->getEquipment().as<EquipmentSlots>();
  if (auto* e = dynamic_cast<world::IEquippable*>(eq.object())) return e->getEquipment().as<EquipmentSlots>();
  return rt::ByName::callScript(eq, rt::Atom("getEquipment")).as<EquipmentSlots>();

}

}  // namespace

EquipmentSlot::EquipmentSlot(const rt::Dynamic& eq_, const rt::String& slot_) : eq(eq_), slot(slot_) {}

rt::Ref<Item> EquipmentSlot::getItem(const rt::Dynamic&) {
  if (slot.isNull()) return nullptr;
  rt::Ref<EquipmentSlots> equipment = equipmentOf(eq);
  return equipment ? equipment->getItem(slot) : nullptr;
}

void EquipmentSlot::setName(const rt::Dynamic& player, const rt::String& name) {
  if (rt::Ref<Item> item = getItem(player)) item->setName(name);
}

void EquipmentSlot::increaseValue(const rt::Dynamic&, int32_t amount) {
  if (rt::Ref<EquipmentSlots> equipment = equipmentOf(eq)) equipment->increaseValue(eq, slot, amount);
}

// Passing false keeps the item out of the inventory, so it is gone afterwards. An item whose
// definition says unequip="false" stays put while the equipment's checkUnequip is on.
void EquipmentSlot::remove(const rt::Dynamic&) {
  if (rt::Ref<EquipmentSlots> equipment = equipmentOf(eq)) equipment->unequip(slot, eq, false);
}

}  // namespace mining::item

RT_REGISTER(mining::item::EquipmentSlot, "com.tamsinvoll.mining.item.EquipmentSlot", rt::Object)
void mining::item::EquipmentSlot::__reflect(rt::ClassBuilder<EquipmentSlot>& b) {
  b.ctor<rt::Dynamic, rt::String>()
      .implements(ItemValue::__staticClass())
      .field("eq", &EquipmentSlot::eq)
      .field("slot", &EquipmentSlot::slot)
      .method("setName", &EquipmentSlot::setName)
      .method("increaseValue", &EquipmentSlot::increaseValue)
      .method("remove", &EquipmentSlot::remove)
      .method("getItem", &EquipmentSlot::getItem);
}
