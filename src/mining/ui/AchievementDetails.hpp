#pragma once
// The achievements window's details panel: the rows of the chosen
// achievement (icon, name, description) in black.
//
// Interim: only setAchievement, which replaces the panel's content with the
// rows of Achievement.addDetails at (4, 4); the window around it comes with
// the achievements window.

#include "mining/AchievementInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class AchievementDetails : public platform::display::Sprite {
 public:
  RT_CLASS(AchievementDetails)

  AchievementDetails() = default;

  rt::Ref<AchievementInfo> info;

  void setAchievement(const rt::Ref<AchievementInfo>& info);
};

}  // namespace mining::ui
