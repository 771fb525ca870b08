#include "mining/ui/EnchantWindow.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<EnchantWindow>>> EnchantWindow::opened;

EnchantWindow::EnchantWindow(const rt::Dynamic& inventory, const rt::Dynamic& layer, const rt::Dynamic& player,
       const rt::Dynamic& station, const rt::Dynamic&)
    : inventory(inventory), layer(layer), player(player), station(station) {
  if (opened) opened->push(rt::Ref<EnchantWindow>(this));
}

void EnchantWindow::close() {
  rt::Ref<EnchantWindow> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::EnchantWindow, "com.tamsinvoll.mining.ui.EnchantWindow", platform::display::Sprite)
void mining::ui::EnchantWindow::__reflect(rt::ClassBuilder<EnchantWindow>& b) {
  using T = EnchantWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("inventory", &T::inventory)
      .field("layer", &T::layer)
      .field("player", &T::player)
      .field("station", &T::station)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
