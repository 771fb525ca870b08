#pragma once
// The repair station: operating it opens the repair window over what the
// player wears and carries, the station's definition handed to the window
// (its "listItem" rows and "craft" script) with the station as the owner.

#include "mining/structure/Structure.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::structure {

class Repair : public Structure {
 public:
  RT_CLASS(Repair)
  Repair() = default;
  Repair(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Repair(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  void onOperate(const rt::Ref<rt::Object>& player) override;
};

}  // namespace mining::structure
