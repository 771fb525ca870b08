#pragma once
// One inventory view over several member inventories: counts add up over the
// members, additions fill the members in order, removals take from them in
// order. It repeats every member's "updated" as its own until `destroy`.

#include "mining/item/BaseInventory.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

class CompoundInventory : public BaseInventory {
 public:
  RT_CLASS(CompoundInventory)
  explicit CompoundInventory(rt::Ref<rt::Array<rt::Ref<BaseInventory>>> inventories);
  explicit CompoundInventory(rt::EmptyTag) {}

  // The member inventories, in order.
  rt::Ref<rt::Array<rt::Ref<BaseInventory>>> inventories;

  int32_t countItem(const rt::Ref<ItemInfo>& item) override;
  int32_t addItems(const rt::Ref<ItemInfo>& item, int32_t count, bool flag = false) override;
  int32_t removeItems(const rt::Ref<ItemInfo>& item, int32_t count) override;
  // Removes the compound's listeners from its members.
  void destroy();

 private:
  rt::Ref<rt::Function> relay_;
};

}  // namespace mining::item
