#pragma once
// The fishing spot: the one invisible world object that stands for open,
// fishable water in front of a player among its action targets. It belongs
// to no area, has no sprite, never blocks and never takes priority; its
// action text names the player's fishing rod and operating it casts that
// rod through the local controller.

#include <cstdint>

#include "mining/world/TooltipObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::_Player {

class FishingSpot : public world::TooltipObject {
 public:
  RT_CLASS(FishingSpot)
  FishingSpot();
  explicit FishingSpot(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  bool hasPriority(const rt::Ref<rt::Object>& player, bool flag) override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  int32_t getLayer() override;
  // The "object.tooltip" text "use" naming the player's fishing rod; null
  // without a rod.
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // The local player with a sprite and a rod casts the rod; nothing
  // otherwise.
  void onOperate(const rt::Ref<rt::Object>& player) override;
};

}  // namespace mining::_Player
