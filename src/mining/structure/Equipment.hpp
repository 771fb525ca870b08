#pragma once
// The equipment station: operating it opens the change-equipment window
// with the recipes its definition's "equipment" children list (same form as
// a crafting table's "recipe" children, which it ignores) and the crafting
// title its "craftTitle" text reference names (none when absent). No state
// of its own: the record is the structure base's.

#include <cstdint>

#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Equipment : public Structure {
 public:
  RT_CLASS(Equipment)
  Equipment() = default;
  Equipment(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Equipment(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  void onOperate(const rt::Ref<rt::Object>& player) override;
};

}  // namespace mining::structure
