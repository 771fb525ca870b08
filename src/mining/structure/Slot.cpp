/*
 * Holds at most one item and announces each exchange with the "updated" event. setItem and remove
 * trade with inventories, while putItem and consume change the held item without touching one.
 * Changes of value or name are made on the item itself and send no "updated" from here.
 */
#include "mining/structure/Slot.hpp"

#include <algorithm>
#include <utility>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "runtime/Event.hpp"

namespace mining::structure {

rt::String Slot::UPDATED = rt::String("updated");

Slot::Slot() = default;

rt::Ref<item::Item> Slot::getItem(const rt::Dynamic&) { return item; }

void Slot::setItem(const rt::Dynamic& player, const rt::Ref<item::ItemParent>& source) {
  if (item) {
    // The held item goes back whole: definition, value and custom name. One
    // that has nowhere to go (no player, or an inventory that refuses it)
    // stays, and so does the choice.
    rt::Ref<Player> p = player.as<Player>();
    if (!p || !p->inventory || !p->inventory->addItems(item->info, 1, item->value, item->getNameStr())) return;
    item = nullptr;
  }
  // A null source skips this part, which is how remove only gives the held item back.
  if (source && source->item && source->count >= 1) {
    if (source->inventory) source->inventory->addItems(source->item, -1, source->value, source->name);
    item = rt::make<item::Item>(source->item, source->value, source->name);
  }
  // Sent after both halves of the exchange, so listeners see the final item and not the gap
  // between them.
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATED)));
}

void Slot::remove(const rt::Dynamic& player) { setItem(player, nullptr); }

void Slot::increaseValue(const rt::Dynamic&, int32_t amount) {
  if (!item || !item->info) return;
  const int64_t limit = item->getDurability();
  // With durability 10 and value 8, an amount of 5 stops at 10 and one of -9 stops at 0. The
  // 64-bit sum cannot overflow before it is limited.
  int64_t v = static_cast<int64_t>(item->value) + amount;
  v = v < 0 ? 0 : std::min(v, limit);
  if (v != item->value) item->setValue(static_cast<int32_t>(v));
}

void Slot::setName(const rt::Dynamic&, const rt::String& name) {
  if (!item) return;
  if (name != item->getNameStr()) item->setName(name);
}

bool Slot::putItem(const rt::Ref<item::Item>& next) {
  // Compares identity, not content: another item with equal data counts as a change, and null
  // empties the slot.
  if (next.get() == item.get()) return false;
  item = next;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATED)));
  return true;
}

// The item is dropped without going back to an inventory; false means the slot was already empty.
bool Slot::consume() {
  if (!item) return false;
  item = nullptr;
  dispatchEvent(rt::make<rt::Event>(rt::Atom(UPDATED)));
  return true;
}

}  // namespace mining::structure

RT_REGISTER(mining::structure::Slot, "com.tamsinvoll.mining.structure.Slot", rt::EventDispatcher)
void mining::structure::Slot::__reflect(rt::ClassBuilder<mining::structure::Slot>& b) {
  using S = mining::structure::Slot;
  // remove without an argument passes a null player, and setItem then keeps a held item in place.
  b.ctor<>()
      .implements(mining::item::ItemValue::__staticClass())
      .field("item", &S::item)
      .method("getItem", &S::getItem, rt::opt(rt::Dynamic()))
      .method("setItem", &S::setItem)
      .method("remove", &S::remove, rt::opt(rt::Dynamic()))
      .method("increaseValue", &S::increaseValue)
      .method("setName", &S::setName)
      .method("putItem", &S::putItem)
      .method("consume", &S::consume)
      .staticValue("UPDATED", rt::Dynamic(S::UPDATED));
}
