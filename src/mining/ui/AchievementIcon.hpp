#pragma once
// The icon of an achievement as a banner or panel shows it: the definition's
// gained icon (its unlocked tile).
//
// Interim: the icon is drawn once; the "achievement_flash" animation over it
// comes with the HUD's icon art.

#include "mining/AchievementInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class AchievementIcon : public platform::display::Sprite {
 public:
  RT_CLASS(AchievementIcon)

  explicit AchievementIcon(const rt::Ref<AchievementInfo>& info);
  explicit AchievementIcon(rt::EmptyTag) {}

  rt::Ref<AchievementInfo> info;
};

}  // namespace mining::ui
