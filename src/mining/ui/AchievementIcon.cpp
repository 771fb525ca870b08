#include "mining/ui/AchievementIcon.hpp"

#include "tiles/Tile.hpp"

namespace mining::ui {

AchievementIcon::AchievementIcon(const rt::Ref<AchievementInfo>& def) : info(def) {
  if (info && !info->unlocked.isNull())
    if (rt::Ref<platform::display::DisplayObject> icon = tiles::Tile::makeIcon(info->unlocked)) addChild(icon);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementIcon, "com.tamsinvoll.mining.ui.AchievementIcon", platform::display::Sprite)
void mining::ui::AchievementIcon::__reflect(rt::ClassBuilder<AchievementIcon>& b) {
  b.ctor<rt::Ref<mining::AchievementInfo>>().field("info", &AchievementIcon::info);
}
