#include "mining/ui/ModifyWindow.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ModifyWindow>>> ModifyWindow::opened;

ModifyWindow::ModifyWindow(const rt::Dynamic& inventory, const rt::Dynamic& layer, const rt::Dynamic& player,
       const rt::Dynamic& station, const rt::Dynamic&)
    : inventory(inventory), layer(layer), player(player), station(station) {
  if (opened) opened->push(rt::Ref<ModifyWindow>(this));
}

void ModifyWindow::close() {
  rt::Ref<ModifyWindow> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ModifyWindow, "com.tamsinvoll.mining.ui.ModifyWindow", platform::display::Sprite)
void mining::ui::ModifyWindow::__reflect(rt::ClassBuilder<ModifyWindow>& b) {
  using T = ModifyWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("inventory", &T::inventory)
      .field("layer", &T::layer)
      .field("player", &T::player)
      .field("station", &T::station)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
