#include "mining/ui/LevelUpPopup.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<LevelUpPopup>>> LevelUpPopup::shown;

LevelUpPopup::LevelUpPopup(rt::Ref<rt::Object> p, int32_t oldL, int32_t newL, int32_t gained)
    : player(std::move(p)), oldLevel(oldL), newLevel(newL), pointsGained(gained) {
  if (shown) shown->push(rt::Ref<LevelUpPopup>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::LevelUpPopup, "com.tamsinvoll.mining.ui.LevelUpPopup", rt::Object)
void mining::ui::LevelUpPopup::__reflect(rt::ClassBuilder<mining::ui::LevelUpPopup>& b) {
  using T = mining::ui::LevelUpPopup;
  b.ctor<rt::Ref<rt::Object>, int32_t, int32_t, int32_t>()
      .field("player", &T::player)
      .field("oldLevel", &T::oldLevel)
      .field("newLevel", &T::newLevel)
      .field("pointsGained", &T::pointsGained)
      .staticField("shown", &T::shown);
}
