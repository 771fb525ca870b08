#pragma once
// A placed building, as far as the game shell uses it so far: the inventory it
// gives access to (chests, storehouses), which the save reader of old saves
// walks to mark stored items as seen.

#include "runtime/ClassBuilder.hpp"
#include "orvex/pack/Boundable.hpp"

namespace mining::structure {

class Structure : public orvex::pack::Boundable {
 public:
  RT_CLASS(Structure)
  Structure() = default;
  explicit Structure(rt::EmptyTag) {}

  // The inventory this structure holds; null when it gives access to none.
  rt::Dynamic inventory;

  // The inventory the structure gives access to, or null.
  virtual rt::Dynamic accessInventory();
};

}  // namespace mining::structure
