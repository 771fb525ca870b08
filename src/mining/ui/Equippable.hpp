#pragma once
// What the HUD's equipment buttons and projectile displays read of the
// object whose equipment they show (a player, a vehicle, or anything with the
// equippable face): its equipment slots and its inventory. The player and
// vehicles are read directly, other objects through `IEquippable`, else by
// name. Null for a null object or one without them.

#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class Equippable {
 public:
  static rt::Ref<item::EquipmentSlots> slotsOf(const rt::Ref<rt::Object>& owner);
  static rt::Ref<item::BaseInventory> inventoryOf(const rt::Ref<rt::Object>& owner);
  // Whether the slots have a slot with this id.
  static bool knows(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot);
  // The item equipped in the slot (null for an unknown id or an empty slot).
  static rt::Ref<item::Item> equipped(const rt::Ref<item::EquipmentSlots>& slots, const rt::String& slot);
};

}  // namespace mining::ui
