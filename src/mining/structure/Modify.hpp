#pragma once
// The modifying station: slot 0 holds the item to modify, slot 1 the
// modifier. The modifier's definition decides the result: a
// "modifyTransform" child whose "from" is the item's id turns it into a new
// item of its "to" id (value 0, the custom name kept); else a modifier with
// "modifiers" children writes its id into the item's "m" parameter.
// Crafting consumes both items and gives the result (to the storehouse)
// and 2 experience points. No recipes.
//
// "modifySlot" (default "familiar") names the equipment slot of the items it
// takes; "all" takes every item with an "equip" action. An item's
// "canModify" "false" refuses and "true" admits it; an item with "range" is
// never taken.
//
// Record payload after the base's: u8 slot count (2), then one item record
// per slot (an empty slot is the u16 0xFFFF).

#include <cstdint>

#include "mining/structure/SlotList.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"
#include "runtime/Array.hpp"

namespace mining::structure {

class Modify : public Structure, public SlotList {
 public:
  RT_CLASS(Modify)
  Modify() = default;
  Modify(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Modify(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  static constexpr int32_t SLOT_COUNT = 2;

  rt::Ref<rt::Array<rt::Ref<Slot>>> slots = rt::make<rt::Array<rt::Ref<Slot>>>();
  rt::String modifySlot;

  rt::Ref<Slot> getSlot(int32_t index) override;
  // Whether an item of that definition may go into slot 0.
  bool canModify(const rt::Ref<item::ItemInfo>& info);
  // The item crafting would give, or null.
  rt::Ref<item::Item> slotCreates(const rt::Ref<rt::Object>& player);
  // Consumes both items and gives the result; nothing happens (false) when
  // the slots make nothing.
  bool craft(const rt::Ref<rt::Object>& player);

  void onOperate(const rt::Ref<rt::Object>& player) override;
  void onDismantle(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;
};

}  // namespace mining::structure
