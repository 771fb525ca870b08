#pragma once
// An item definition with a count (a stack).

#include <cstdint>

#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class ItemCt : public rt::Object {
 public:
  RT_CLASS(ItemCt)

  ItemCt() = default;
  ItemCt(rt::Ref<ItemInfo> item, int32_t count) : item(std::move(item)), count(count) {}

  rt::Ref<ItemInfo> item;
  int32_t count = 0;
};

}  // namespace mining::item
