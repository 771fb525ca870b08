#pragma once
// A counted record of one particular item: definition, count, value and
// custom name; with `incCount` its display name carries " x<count>" when the
// count is not 1.

#include <cstdint>

#include "mining/item/ItemCt.hpp"

namespace mining::item {

class Item;

class ItemValueCt : public ItemCt {
 public:
  RT_CLASS(ItemValueCt)

  ItemValueCt() = default;
  ItemValueCt(rt::Ref<ItemInfo> item, int32_t count, int32_t value, rt::String name, bool incCount = false)
      : ItemCt(std::move(item), count), value(value), name(std::move(name)), incCount(incCount) {}

  int32_t value = 0;
  rt::String name;
  bool incCount = false;

  // A new ItemMutable over the language text with the custom name; with
  // incCount and a count other than 1, a Concat of it and " x<count>".
  rt::Dynamic getName() override;
  // The icon drawn once, with a fixed value bar for a worn durable item.
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
  // A new Item of the definition, value and custom name.
  rt::Ref<Item> asItem();
};

}  // namespace mining::item
