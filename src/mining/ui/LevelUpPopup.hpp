#pragma once
// The HUD popup that announces a level-up: the level before and after and
// the skill points gained, for the local player.
//
// Interim: a recording stand-in. Making one shows nothing; while a test asks
// for it (sets `shown` to an empty array), every popup made appends itself
// to `shown`, oldest first. The popup's art comes with the HUD.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class LevelUpPopup : public rt::Object {
 public:
  RT_CLASS(LevelUpPopup)

  LevelUpPopup(rt::Ref<rt::Object> player, int32_t oldLevel, int32_t newLevel, int32_t pointsGained);
  explicit LevelUpPopup(rt::EmptyTag) {}

  rt::Ref<rt::Object> player;
  int32_t oldLevel = 0;
  int32_t newLevel = 0;
  int32_t pointsGained = 0;

  // Null at start, so a running game keeps nothing.
  static rt::Ref<rt::Array<rt::Ref<LevelUpPopup>>> shown;
};

}  // namespace mining::ui
