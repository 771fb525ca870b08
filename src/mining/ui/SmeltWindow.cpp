#include "mining/ui/SmeltWindow.hpp"

#include "mining/Main.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/details/SmeltRecipeDetails.hpp"
#include "orvexfl/IXml.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<SmeltWindow>>> SmeltWindow::shown;

SmeltWindow::SmeltWindow(const rt::Ref<item::BaseInventory>&, const rt::Dynamic&, const rt::Ref<item::SmeltQueue>&,
                         const rt::Ref<rt::Object>&, bool, const rt::Ref<orvexfl::IXml>&, const rt::Ref<rt::Object>&,
                         const rt::Dynamic&, double, double, const rt::String& fuel)
    : controls::ClickableWindow(nullptr) {
  fuelName = fuel.isNull() ? rt::String("fuel") : fuel;
  if (shown) shown->push(rt::Ref<SmeltWindow>(this));
}
SmeltWindow::SmeltWindow(rt::EmptyTag) : controls::ClickableWindow(nullptr) {}
SmeltWindow::~SmeltWindow() = default;

void SmeltWindow::onSelect(const rt::Dynamic&) {}
void SmeltWindow::onHover(const rt::Dynamic&) {}
bool SmeltWindow::isEnabled(const rt::Dynamic&) { return true; }
void SmeltWindow::doCraft(const rt::Ref<item::Recipe>&, int32_t) {}
void SmeltWindow::fuelAdded(const rt::Dynamic&, const rt::Dynamic&) {}
void SmeltWindow::showSmeltItem(const rt::Dynamic&) {}
void SmeltWindow::setMultiplierLabel(const rt::String& text) { multiplierLabel = text; }
rt::Ref<controls::ClickableColumns> SmeltWindow::createClickables() {
  return controls::ClickableWindow::createClickables();
}
void SmeltWindow::advanceFrame(double delta) {
  controls::ClickableWindow::advanceFrame(delta);
  step(delta);
}
void SmeltWindow::step(double) {}
rt::Ref<item::SmeltQueue> SmeltWindow::queue() const { return nullptr; }
rt::Ref<item::BaseInventory> SmeltWindow::inventory() const { return nullptr; }
double SmeltWindow::recipeWidth() const { return 0; }
double SmeltWindow::queueWidth() const { return 0; }
double SmeltWindow::recipeHeight() const { return 0; }
double SmeltWindow::queueHeight() const { return 0; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltWindow, "com.tamsinvoll.mining.ui.SmeltWindow", controls::ClickableWindow)
void mining::ui::SmeltWindow::__reflect(rt::ClassBuilder<mining::ui::SmeltWindow>& b) {
  using T = mining::ui::SmeltWindow;
  b.implements(controls::ItemHandler::__staticClass())
      .ctor<rt::Ref<mining::item::BaseInventory>, rt::Dynamic, rt::Ref<mining::item::SmeltQueue>, rt::Ref<rt::Object>,
            bool, rt::Ref<orvexfl::IXml>, rt::Ref<rt::Object>, rt::Dynamic, double, double, rt::String>(
          rt::opt(0.5), rt::opt(0.5), rt::opt(rt::String()))
      .field("smeltList", &T::smeltList)
      .field("recipeList", &T::recipeList)
      .field("details", &T::details)
      .field("fuelName", &T::fuelName)
      .field("multiplierLabel", &T::multiplierLabel)
      .method("onSelect", &T::onSelect)
      .method("onHover", &T::onHover)
      .method("isEnabled", &T::isEnabled)
      .method("doCraft", &T::doCraft)
      .method("fuelAdded", &T::fuelAdded)
      .method("showSmeltItem", &T::showSmeltItem)
      .method("setMultiplierLabel", &T::setMultiplierLabel)
      .method("createClickables", &T::createClickables)
      .method("advanceFrame", &T::advanceFrame)
      .method("step", &T::step)
      .staticField("shown", &T::shown);
}
