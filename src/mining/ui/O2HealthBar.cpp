#include "mining/ui/O2HealthBar.hpp"

#include "mining/Player.hpp"
#include "mining/ui/Bars.hpp"
#include "mining/ui/OxygenBar.hpp"

namespace mining::ui {

O2HealthBar::O2HealthBar(const rt::Ref<mining::Player>& p, const rt::Ref<Bars>& column)
    : HealthBar(rt::Ref<world::Object>(p)), status(column), hasColumn_(column != nullptr) {
  if (hasColumn_) set_visible(OxygenBar::percentOf(rt::Ref<rt::Object>(p)) < 1);
  watch(p, mining::Player::CHANGE_OXYGEN);
}

// Both the health and the oxygen event land here: the fill follows health,
// the visibility the oxygen; each step is idle when its value is unchanged.
void O2HealthBar::refresh() {
  HealthBar::update();
  update2();
}

void O2HealthBar::update2(const rt::Ref<rt::Event>&) {
  if (!hasColumn_) return;
  Bars::showIn(status, rt::Ref<platform::display::DisplayObject>(this),
               OxygenBar::percentOf(rt::Ref<rt::Object>(object.lock())) < 1);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::O2HealthBar, "com.tamsinvoll.mining.ui.O2HealthBar", mining::ui::HealthBar)
void mining::ui::O2HealthBar::__reflect(rt::ClassBuilder<O2HealthBar>& b) {
  using T = O2HealthBar;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<mining::ui::Bars>>()
      .property("status", &T::get_status, nullptr)
      .method("update2", &T::update2, rt::opt(nullptr));
}
