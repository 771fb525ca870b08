#include "mining/ui/MoveTooltip.hpp"

namespace mining::ui {

rt::Ref<MoveTooltip> MoveTooltip::instance;
int32_t MoveTooltip::shown = 0;

MoveTooltip::MoveTooltip() { ++shown; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::MoveTooltip, "com.tamsinvoll.mining.ui.MoveTooltip", platform::display::Sprite)
void mining::ui::MoveTooltip::__reflect(rt::ClassBuilder<MoveTooltip>& b) {
  using T = MoveTooltip;
  b.ctor<>().staticField("instance", &T::instance).staticField("shown", &T::shown);
}
