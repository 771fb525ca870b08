/*
 * Finds an object's equipment slots or inventory whatever its kind. Both lookups share one helper,
 * which tries the native types in turn and falls back on a call by member name; the dynamic answer
 * is then cast to the wanted type. The item query first checks that the slot map has the id, and
 * only then asks for the item.
 */
#include "mining/ui/Equippable.hpp"

#include "mining/Player.hpp"
#include "mining/world/IEquippable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/ByName.hpp"

namespace mining::ui {

namespace {

rt::Dynamic ask(const rt::Ref<rt::Object>& owner, bool slots) {
  if (!owner) return rt::Dynamic();
  if (auto* p = dynamic_cast<Player*>(owner.get())) return slots ? p->getEquipment() : p->getInventory();
  if (auto* v = dynamic_cast<world::vehicle::Vehicle*>(owner.get())) return slots ? v->getEquipment() : v->getInventory();
  if (auto* e = dynamic_cast<world::IEquippable*>(owner.get())) return slots ? e->getEquipment() : e->getInventory();
  // Anything else is a script's equippable, known only by its members.
  return rt::ByName::callScript(rt::Dynamic(owner), rt::Atom(slots ? "getEquipment" : "getInventory"), {});
}

}  // namespace

rt::Ref<item::EquipmentSlots> Equippable::slotsOf(const rt::Ref<rt::Object>& owner) {
  return ask(owner, true).as<item::EquipmentSlots>();
}

rt::Ref<item::BaseInventory> Equippable::inventoryOf(const rt::Ref<rt::Object>& owner) {
  return ask(owner, false).as<item::BaseInventory>();
}

bool Equippable::knows(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot) {
  // The order matters: the map is searched only once the slots, the id and the map itself are
  // known to be non-null.
  return slots && !slot.isNull() && slots->slot_map && slots->slot_map->find(slot);
}

rt::Ref<item::Item> Equippable::equipped(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot) {
  if (!knows(slots, slot)) return nullptr;
  return slots->getItem(slot);
}

}  // namespace mining::ui
