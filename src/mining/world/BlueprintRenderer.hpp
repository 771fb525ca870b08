#pragma once
// The picture of a blueprint: the structure's preview animation, looping at
// 70 % opacity and placed as the structure will stand, under a health bar
// that shows the build progress. A blueprint without structure shows the bar
// only.

#include "lerp/LerpSpriteFL.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {

class BlueprintRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(BlueprintRenderer)
  // Height (pixels) above which the bar moves down with the blueprint's height.
  static constexpr int32_t BAR_HEIGHT = 40;

  explicit BlueprintRenderer(const rt::Ref<BlueprintObject>& blueprint);
  explicit BlueprintRenderer(rt::EmptyTag) {}

  // The blueprint shown (its renderer field holds this sprite).
  rt::WeakRef<BlueprintObject> blueprint;
  rt::Ref<BlueprintObject> get_blueprint() const { return blueprint.lock(); }
};

}  // namespace mining::world
