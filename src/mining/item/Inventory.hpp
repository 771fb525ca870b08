#pragma once
// A player's or a container's inventory.
//
// Interim: the base collection plus getItems; filters are not supported yet
// (a non-null filter throws "Inventory filters are not available yet").

#include "mining/item/BaseInventory.hpp"

namespace mining::item {

class Inventory : public BaseInventory {
 public:
  RT_CLASS(Inventory)

  Inventory() = default;

  // The held stacks, each with its count, in the order first added.
  rt::Ref<rt::Array<rt::Ref<ItemCt>>> getItems(const rt::Dynamic& filter = rt::Dynamic(),
                                                const rt::Dynamic& filter2 = rt::Dynamic());
};

}  // namespace mining::item
