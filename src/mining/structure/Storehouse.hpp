#pragma once
// A storehouse: a structure whose inventory the area's workers and vehicles
// use. Its definition's "main" = "true" makes it the area's main storehouse;
// "includeMain" = "true" keeps it out of that choice.

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Storehouse : public Structure {
 public:
  RT_CLASS(Storehouse)
  Storehouse() = default;
  // A storehouse of `info` at tile (tx, ty) with a new empty inventory.
  Storehouse(rt::Ref<StructureInfo> info, int32_t tx, int32_t ty);
  explicit Storehouse(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
};

}  // namespace mining::structure
