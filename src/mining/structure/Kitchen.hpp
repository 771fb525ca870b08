#pragma once
// A smelter whose animation also opens and closes while a player stands at
// it, and whose completion only plays a sound. Its animation ids are
// composed directly: the "animation" attribute, then ".open" or ".close"
// for an openable kitchen (openable="true"), then ".on" or ".off"; an id
// that is not a registered animation leaves the sprite as it is.

#include "mining/structure/Smelter.hpp"

namespace mining::structure {

class Kitchen : public Smelter {
 public:
  RT_CLASS(Kitchen)
  Kitchen() = default;
  Kitchen(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Kitchen(rt::EmptyTag) : Smelter(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // True while a player stands over it.
  bool playerEntered = false;

  void onOver(const rt::Ref<rt::Object>& player) override;
  void onOut(const rt::Ref<rt::Object>& player) override;
  rt::String getAnimation() override;
  void completeAnim() override;
};

}  // namespace mining::structure
