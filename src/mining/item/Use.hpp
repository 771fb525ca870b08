#pragma once
// A prepared use of an item: the action, who uses it, the item's
// definition, value and custom name, the window it is used from and the
// holder of the item (or null). `use` runs it through the item-action
// dispatcher (`Action.use`).

#include <cstdint>

#include "mining/item/Action.hpp"
#include "mining/item/ItemInfo.hpp"

namespace mining::item {

class Use : public rt::Object {
 public:
  RT_CLASS(Use)

  Use(rt::Ref<Action> action, rt::Dynamic player, rt::Ref<ItemInfo> item, int32_t value, rt::String name,
      rt::Dynamic window, rt::Dynamic itemvalue, bool incStorehouse = false);
  explicit Use(rt::EmptyTag) {}

  rt::Ref<Action> action;
  rt::Dynamic player;
  rt::Ref<ItemInfo> item;
  int32_t value = 0;
  rt::String name;
  rt::Dynamic window;
  rt::Dynamic itemvalue;
  bool incStorehouse = false;

  // True when the item was used up.
  bool use();
};

}  // namespace mining::item
