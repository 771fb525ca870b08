/*
 * Carries the details of an inventory change to listeners, storing each constructor argument in
 * its own field and exposing the fields to reflection.
 */
#include "mining/item/ItemEvent.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"

namespace mining::item {

// Count, delta and value follow each other as plain int32_t, in another order than the fields, so
// swapped arguments compile unnoticed. The registered constructor below lists the same types and
// must follow any change here.
ItemEvent::ItemEvent(rt::Atom type, rt::Ref<BaseInventory> inv, rt::Ref<ItemInfo> it, int32_t c, int32_t d,
                     int32_t v, rt::String n, rt::String r)
    : rt::Event(type, false, false),
      inventory(std::move(inv)),
      item(std::move(it)),
      value(v),
      name(std::move(n)),
      rename(std::move(r)),
      count(c),
      delta(d) {}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemEvent, "com.tamsinvoll.mining.item.ItemEvent", rt::Event)
void mining::item::ItemEvent::__reflect(rt::ClassBuilder<ItemEvent>& b) {
  using E = ItemEvent;
  b.ctor<rt::Atom, rt::Ref<BaseInventory>, rt::Ref<ItemInfo>, int32_t, int32_t, int32_t, rt::String, rt::String>()
      .field("inventory", &E::inventory)
      .field("item", &E::item)
      .field("value", &E::value)
      .field("name", &E::name)
      .field("rename", &E::rename)
      .field("count", &E::count)
      .field("delta", &E::delta);
}
