#include "mining/ui/CraftingWindow.hpp"

#include <utility>

#include "mining/item/ItemInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<CraftingWindow>>> CraftingWindow::opened;

CraftingWindow::CraftingWindow(const rt::Dynamic& title, const rt::Dynamic& inventory, const rt::Dynamic& layer,
                               const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& item)
    : title(title), inventory(inventory), layer(layer), player(player), xml(xml), item(item) {
  if (opened) opened->push(rt::Ref<CraftingWindow>(this));
}

rt::Ref<CraftingWindow> CraftingWindow::make(const rt::Dynamic& title, const rt::Dynamic& inventory,
                                             const rt::Dynamic& layer, const rt::Dynamic& player,
                                             const rt::Dynamic& xml, const rt::Dynamic& item) {
  return rt::make<CraftingWindow>(title, inventory, layer, player, xml, item);
}

void CraftingWindow::close() {
  rt::Ref<CraftingWindow> keep(this);
  orvexfl::OrvexFL::remove(keep);
  if (rt::Ref<rt::Function> f = std::exchange(onClose, nullptr)) f->call(rt::Args());
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::CraftingWindow, "com.tamsinvoll.mining.ui.CraftingWindow", platform::display::Sprite)
void mining::ui::CraftingWindow::__reflect(rt::ClassBuilder<CraftingWindow>& b) {
  using T = CraftingWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>()
      .field("title", &T::title)
      .field("inventory", &T::inventory)
      .field("layer", &T::layer)
      .field("player", &T::player)
      .field("xml", &T::xml)
      .field("item", &T::item)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticMethod("make", &T::make)
      .staticField("opened", &T::opened)
      .staticMethod("getRecipes", &T::getRecipes, rt::opt(rt::Dynamic()))
      .staticMethod("getFuelForItem", &T::getFuelForItem);
}
