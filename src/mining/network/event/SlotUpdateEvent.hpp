#pragma once
// A station's item slot now holds another item, or none (code 60). The
// receiving game puts a new item read from the body into its copy of the
// slot (no player inventory is touched there: only the acting game moves
// items in and out), and the slot announces "updated".
//
// Body (little-endian): u24 structure id, u8 slot index (the slot event
// header), then the item record: 0xFFFF alone for no item, else the
// definition's id as a string record, u16 value and the custom name as a
// string record (0xFFFF for none). The record is read as a save of the
// current version reads it (`Item::read`), so a custom name without "&" gets
// "&" in front, as the same item read from a save does. A definition this
// game does not register is reported ("No Item found: ") and leaves the slot
// empty; the whole record is read all the same.
//
// Valid when the structure resolves and offers a slot of that index.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/SlotNetworkEvent.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SlotUpdateEvent : public SlotNetworkEvent {
 public:
  RT_CLASS(SlotUpdateEvent)
  static constexpr int32_t CODE = 60;

  SlotUpdateEvent() = default;
  SlotUpdateEvent(rt::Ref<structure::Structure> structure, rt::Ref<structure::Slot> slot, int32_t index,
                  rt::Ref<item::Item> item)
      : SlotNetworkEvent(std::move(structure), std::move(slot), index), item(std::move(item)) {}

  // The item the slot holds now; null when it is empty.
  rt::Ref<item::Item> item;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // The slot holds `item` unless it already holds it (two empties are the
  // same); "updated" only on a change.
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
