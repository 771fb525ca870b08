#pragma once
// A storehouse: a structure whose inventory the area's workers and vehicles
// use. Its definition's "main" = "true" makes it the area's main storehouse;
// "includeMain" = "true" keeps it out of that choice.
//
// Interim: it always keeps an inventory, saved in its record (from version
// 34, or as "includeInventory" says); its window, scripted inventories and
// stealing come with the storehouse's own code.

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Storehouse : public Structure {
 public:
  RT_CLASS(Storehouse)
  Storehouse() = default;
  Storehouse(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Storehouse(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  bool hasInventory() override;
  bool canReadInventory(int32_t version) override;
};

}  // namespace mining::structure
