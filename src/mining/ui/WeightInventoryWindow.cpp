#include "mining/ui/WeightInventoryWindow.hpp"

namespace mining::ui {

rt::Ref<rt::DynArray> WeightInventoryWindow::opened;

WeightInventoryWindow::WeightInventoryWindow(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>&) : player(player) {
  if (opened) opened->push(rt::Dynamic(rt::Ref<WeightInventoryWindow>(this)));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::WeightInventoryWindow, "com.tamsinvoll.mining.ui.WeightInventoryWindow", orvexfl::InitSprite)
void mining::ui::WeightInventoryWindow::__reflect(rt::ClassBuilder<WeightInventoryWindow>& b) {
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>().staticField("opened", &WeightInventoryWindow::opened);
}
