#include "mining/ui/AchievementDetails.hpp"

#include "mining/ui/Achievement.hpp"
#include "mining/ui/AchievementIcon.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

void AchievementDetails::setAchievement(const rt::Ref<AchievementInfo>& def) {
  info = def;
  orvexfl::OrvexFL::removeAllChildren(rt::Ref<platform::display::DisplayObjectContainer>(this));
  if (!def) return;
  Achievement::addDetails(def, rt::Ref<platform::display::DisplayObjectContainer>(this), 4, 4, 0,
                          rt::make<AchievementIcon>(def));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementDetails, "com.tamsinvoll.mining.ui.AchievementDetails", platform::display::Sprite)
void mining::ui::AchievementDetails::__reflect(rt::ClassBuilder<AchievementDetails>& b) {
  using T = AchievementDetails;
  b.ctor<>().field("info", &T::info).method("setAchievement", &T::setAchievement);
}
