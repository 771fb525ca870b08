#pragma once
// Several inventories seen as one: counts and stacks join over the members
// (fresh stacks on every query), additions go to the first member, removals
// take exact matches wherever they lie before anything else, and a change in
// any member is announced again as an "item_added" of the compound, with the
// joined count. Listens to its members from construction until `destroy`,
// or until it dies: members that outlive it keep no listener of it.

#include "mining/item/BaseInventory.hpp"
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {

class ItemEvent;

class CompoundInventory : public BaseInventory {
 public:
  RT_CLASS(CompoundInventory)

  explicit CompoundInventory(rt::Ref<rt::Array<rt::Ref<BaseInventory>>> inventories);
  explicit CompoundInventory(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::Ref<BaseInventory>>> inventories;

  // Listens to every member of the list (again after `destroy`).
  void init();
  // Stops listening to the members it listens to, whatever the list holds now.
  void destroy();
  int32_t length() const;
  void add_item(const rt::Ref<ItemEvent>& event);

  bool addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override;
  rt::Ref<ItemData> getItem(const rt::Ref<ItemInfo>& item) override;
  rt::Ref<_Inventory::ItemIterator> getItems(const rt::Ref<rt::Function>& filter = nullptr,
                                             const rt::Ref<rt::Function>& sort = nullptr) override;

 private:
  rt::Ref<rt::Function> listener_;
  // One registration of listener_ per member; each removes itself when the
  // compound is destroyed or dies.
  std::vector<rt::Subscription> memberSubs_;
};

}  // namespace mining::item
