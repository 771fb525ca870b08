#include "mining/ui/StoreWindow.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<StoreWindow>>> StoreWindow::shown;

StoreWindow::StoreWindow(const rt::Dynamic& p, const rt::Dynamic& inv, const rt::Dynamic& s, const rt::Dynamic& c,
                         const rt::Dynamic& types, double factor, const rt::Dynamic& gains)
    : player(p), inventory(inv), store(s), container(c), buyTypes(types), price(factor), achievements(gains) {
  if (shown) shown->push(rt::Ref<StoreWindow>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StoreWindow, "com.tamsinvoll.mining.ui.StoreWindow", platform::display::Sprite)
void mining::ui::StoreWindow::__reflect(rt::ClassBuilder<mining::ui::StoreWindow>& b) {
  using T = mining::ui::StoreWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, double, rt::Dynamic>(
       rt::opt(rt::Dynamic()), rt::opt(1.0), rt::opt(rt::Dynamic()))
      .field("player", &T::player)
      .field("inventory", &T::inventory)
      .field("store", &T::store)
      .field("container", &T::container)
      .field("buyTypes", &T::buyTypes)
      .field("price", &T::price)
      .field("achievements", &T::achievements)
      .staticField("shown", &T::shown);
}
