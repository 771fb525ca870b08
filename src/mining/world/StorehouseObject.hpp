#pragma once
// A placed storehouse object (a crate or chest standing in the object layer
// rather than the structure list); its inventory is in reach of players and
// workers next to it.

#include "mining/item/Inventory.hpp"
#include "mining/world/Object.hpp"

namespace mining::world {

class StorehouseObject : public Object {
 public:
  RT_CLASS(StorehouseObject)
  // A storehouse object of `info` at (x, y) pixels with a new empty inventory.
  StorehouseObject(rt::Ref<ObjectInfo> info, double x, double y);
  explicit StorehouseObject(rt::EmptyTag) : Object(rt::EmptyTag{}) {}

  rt::Ref<item::BaseInventory> inventory;

  int32_t getLayer() override;
  bool isBlocking(const rt::Ref<ObjectInfo>& other) override;
};

}  // namespace mining::world
