#pragma once
// The uncraft station: operating it opens the uncraft window over the
// player's inventory. The definition's "uncraft" attribute, when given,
// names the recipe type whose recipes may be undone here (others are not
// offered); without it every recipe that qualifies may be.

#include "mining/structure/Structure.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::structure {

class Uncraft : public Structure {
 public:
  RT_CLASS(Uncraft)
  Uncraft() = default;
  Uncraft(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Uncraft(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}

  void onOperate(const rt::Ref<rt::Object>& player) override;
};

}  // namespace mining::structure
