#pragma once
// The water exit: the one invisible world object that stands for "climb out
// of the water here" among a player's action targets. It belongs to no area,
// has no sprite and never blocks; operating it lifts the player one row up
// and one column against its facing, lets the sprite glide there over 15
// frames and then tests the area's upward connection.

#include <cstdint>

#include "mining/world/TooltipObject.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining {
class Player;
}

namespace mining::_Player {

class WaterExit : public world::TooltipObject {
 public:
  RT_CLASS(WaterExit)
  WaterExit();
  explicit WaterExit(rt::EmptyTag) : world::TooltipObject(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  bool isBlocking(const rt::Ref<world::ObjectInfo>& other) override;
  int32_t getLayer() override;
  // The "common" text "exit_water".
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  // Climbs out (the player's sprite is required).
  void onOperate(const rt::Ref<rt::Object>& player) override;
  // The upward edge test at the player's position.
  void checkConnections(const rt::Ref<rt::Object>& player);
};

}  // namespace mining::_Player
