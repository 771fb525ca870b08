#pragma once
// The items a player has equipped, by slot name.
//
// Interim: slots, the slots' definitions (`slot_xml`, filled by whoever
// knows them), each slot's item value (its wear) and custom name, the
// slots' state bits, wear and repair (`increaseValue`) and destroy;
// equipping rules, stats and the item scripts come with the equipment
// layer. destroy runs each equipped item's unequip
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

  // Slot id -> slot index: the slots this layout knows (a slot is known
  // once it is given an index or an item).
  rt::Ref<rt::StringMap<int32_t>> slotIds = rt::make<rt::StringMap<int32_t>>();
  // Slot id -> the value (wear) and the custom name of the item it holds.
  rt::Ref<rt::StringMap<int32_t>> values = rt::make<rt::StringMap<int32_t>>();
  rt::Ref<rt::StringMap<rt::String>> names = rt::make<rt::StringMap<rt::String>>();
  // Slot id -> the slot's state bits (bit 2: the slot's item may not fly).
  rt::Ref<rt::StringMap<int32_t>> states = rt::make<rt::StringMap<int32_t>>();

  // Puts the item (null empties the slot) with its value and custom name.
  void equip(const rt::String& slot, const rt::Ref<ItemInfo>& item, int32_t value = 0,
             const rt::String& name = rt::String());
  rt::Ref<ItemInfo> get(const rt::String& slot);
  bool hasSlot(const rt::String& slot);
  int32_t getValue(const rt::String& slot);
  rt::String getName(const rt::String& slot);
  int32_t getState(const rt::String& slot);
  void setState(const rt::String& slot, int32_t state);
  // Adds amount (wear; negative repairs) to the value of the item in the
  // slot, never below 0; wear stops at the item's durability, and a
  // breakable item ("breakable" not "false") whose wear reaches it turns
  // into its broken form (`ItemInfo.getBroken`, which may leave it as it
  // is). Nothing for an empty or unknown slot.
  void increaseValue(const rt::Ref<rt::Object>& owner, const rt::String& slot, int32_t amount);
  void destroy();
};

}  // namespace mining::item
