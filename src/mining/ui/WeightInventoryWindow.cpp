#include "mining/ui/WeightInventoryWindow.hpp"

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/ui/Weight.hpp"

namespace mining::ui {

rt::Ref<rt::DynArray> WeightInventoryWindow::opened;

WeightInventoryWindow::WeightInventoryWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer)
    : InventoryWindow(player, layer) {
  auto display = rt::make<Weight>(rt::Ref<item::BaseInventory>(player->inventory), nullptr, player->capacity);
  // At the top of the side column (which begins 3 pixels right of the
  // list's window), right of the close button (12 wide, standing 3 pixels
  // into the column) and above the character bars' panel: under the list it
  // lay over the HUD's status bars and hotkeys.
  constexpr double kSideColumnGap = 3, kCloseButtonEnd = 9, kTop = 1;
  display->set_x(getWidth() + kSideColumnGap + kCloseButtonEnd + 2);
  display->set_y(kTop);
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
