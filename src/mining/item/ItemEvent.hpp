#pragma once
// "item_added": an inventory's contents changed. Carries the inventory, the
// definition, the value and custom name concerned (and the name after a
// rename), the stack's total count after the change and the change itself.
// Never bubbles, never cancelable.

#include <cstdint>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::item {

class ItemEvent : public rt::Event {
 public:
  RT_CLASS(ItemEvent)

  static inline const rt::Atom ITEM_ADDED{"item_added"};

  ItemEvent(rt::Atom type, rt::Ref<BaseInventory> inventory, rt::Ref<ItemInfo> item, int32_t count, int32_t delta,
            int32_t value, rt::String name, rt::String rename);
  explicit ItemEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<BaseInventory> inventory;
  rt::Ref<ItemInfo> item;
  int32_t value = 0;
  rt::String name;
  rt::String rename;
  int32_t count = 0;
  int32_t delta = 0;
};

}  // namespace mining::item
