#pragma once
// The items a player has equipped, by slot name.
//
// Interim: slots, the slots' definitions (`slot_xml`, filled by whoever
// knows them) and destroy; equipping rules, stats and the item scripts
// come with the equipment layer. destroy runs each equipped item's unequip
// hook (`onUnequip`, called with slot and item) once, in slot order, then empties the
// slots.

#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::item {

class EquipmentSlots : public rt::Object {
 public:
  RT_CLASS(EquipmentSlots)

  EquipmentSlots();

  rt::Ref<rt::StringMap<rt::Ref<ItemInfo>>> slots;
  // Slot name -> the slot's definition element (its "flag" names a game-state
  // flag the slot needs); empty until a slot layout is given.
  rt::Ref<rt::StringMap<rt::Ref<rt::Xml>>> slot_xml = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
  // Called with (slot, item) for each equipped item by destroy.
  rt::Ref<rt::Function> onUnequip;

  void equip(const rt::String& slot, const rt::Ref<ItemInfo>& item);
  rt::Ref<ItemInfo> get(const rt::String& slot);
  void destroy();
};

}  // namespace mining::item
