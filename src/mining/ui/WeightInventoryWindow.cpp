#include "mining/ui/WeightInventoryWindow.hpp"

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/ui/Weight.hpp"

namespace mining::ui {

rt::Ref<rt::DynArray> WeightInventoryWindow::opened;

WeightInventoryWindow::WeightInventoryWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer)
    : InventoryWindow(player, layer) {
  auto display = rt::make<Weight>(rt::Ref<item::BaseInventory>(player->inventory), nullptr, player->capacity);
  constexpr double kBackgroundWidth = 90;
  display->set_x(getWidth() - kBackgroundWidth);
  display->set_y(getHeight() + 2);
  addChild(display);
  weight = display;
  if (opened) opened->push(rt::Dynamic(rt::Ref<WeightInventoryWindow>(this)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::WeightInventoryWindow, "com.tamsinvoll.mining.ui.WeightInventoryWindow",
            mining::ui::InventoryWindow)
void mining::ui::WeightInventoryWindow::__reflect(rt::ClassBuilder<WeightInventoryWindow>& b) {
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>>()
      .field("weight", &WeightInventoryWindow::weight)
      .staticField("opened", &WeightInventoryWindow::opened);
}
