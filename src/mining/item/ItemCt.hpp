#pragma once
// A counted record: an item definition and a count, for loot, recipes,
// window entries and action arguments. Answers the item display contracts
// through its virtual operations, so subclasses' overrides answer them too.

#include <cstdint>

#include "mining/item/ItemType.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

// The observable text type of item names.
using MutableText = orvex::common::mutables::Mutable;

class ItemCt : public rt::Object, public ItemType {
 public:
  RT_CLASS(ItemCt)

  ItemCt() = default;
  ItemCt(rt::Ref<ItemInfo> item, int32_t count) : item(std::move(item)), count(count) {}

  rt::Ref<ItemInfo> item;
  int32_t count = 0;

  rt::Ref<ItemInfo> getInfo() override { return item; }
  // The definition's language text (an observable text).
  rt::Dynamic getName() override;
  // The definition's plain icon (no value bar).
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  // The definition's description lines; returns the y below them.
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
};

}  // namespace mining::item
