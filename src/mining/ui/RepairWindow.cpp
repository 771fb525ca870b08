#include "mining/ui/RepairWindow.hpp"

#include <utility>

#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<RepairWindow>>> RepairWindow::opened;

RepairWindow::RepairWindow(const rt::Dynamic& title, const rt::Dynamic& inventory, const rt::Dynamic& player,
                           const rt::Dynamic& xml, const rt::Dynamic& item)
    : title(title), inventory(inventory), player(player), xml(xml), item(item) {
  if (opened) opened->push(rt::Ref<RepairWindow>(this));
}

void RepairWindow::close() {
  rt::Ref<RepairWindow> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::RepairWindow, "com.tamsinvoll.mining.ui.RepairWindow", platform::display::Sprite)
void mining::ui::RepairWindow::__reflect(rt::ClassBuilder<RepairWindow>& b) {
  using T = RepairWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("title", &T::title)
      .field("inventory", &T::inventory)
      .field("player", &T::player)
      .field("xml", &T::xml)
      .field("item", &T::item)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticField("opened", &T::opened);
}
