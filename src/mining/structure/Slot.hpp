#pragma once
// One item slot of a station: holds at most one item (one unit, with its
// definition, value and custom name). Putting an item in takes one unit out
// of the source's inventory and first gives the held item back to the
// player's inventory; every change of the held item dispatches "updated".
// A change of the held item's value is announced by the item itself
// ("update_value").
//
// It is the item-value handle through which windows, item actions and network
// events read and change the held item. Enchanting and modifying stations,
// power plants and lairs hold their items in slots.

#include <cstdint>

#include "mining/item/Item.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValue.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::structure {

class Slot : public rt::EventDispatcher, public item::ItemValue {
 public:
  RT_CLASS(Slot)

  Slot();
  explicit Slot(rt::EmptyTag) {}

  // "updated": dispatched on every change of the held item.
  static rt::String UPDATED;

  // The held item, or null when empty.
  rt::Ref<item::Item> item;

  // ---- item-value handle
  // When the slot holds an item and name differs from its custom name, the
  // item's custom name becomes name.
  void setName(const rt::Dynamic& player, const rt::String& name) override;
  // Changes the held item's value by amount, kept within 0 and the
  // definition's "durability" (0 when absent): an item without durability
  // drops to 0 on any change. "update_value" when it changed.
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  // setItem(player, null): the held item goes back to the player.
  void remove(const rt::Dynamic& player) override;
  // The held item or null; the player is not used.
  rt::Ref<item::Item> getItem(const rt::Dynamic& player) override;

  // Gives the held item (count 1) back to the player's inventory, then,
  // when source is not null and counts at least 1, takes one unit of it out
  // of its inventory and holds a new item of its definition, value and
  // custom name. A source counting below 1 only empties the slot.
  // Dispatches "updated" in every case but one: a held item that cannot go
  // back (no player, or an inventory that refuses it) stays, the source is
  // not taken, and nothing changes.
  void setItem(const rt::Dynamic& player, const rt::Ref<item::ItemParent>& source);

  // Holds item (the same object, or null) without touching any inventory;
  // dispatches "updated" when it differs from the held one. Used when a
  // station takes over the items of the one it replaces and by record reads.
  bool putItem(const rt::Ref<item::Item>& item);
  // Drops the held item without giving it back (it was consumed);
  // dispatches "updated". False when the slot was already empty.
  bool consume();
};

}  // namespace mining::structure
