// The row classes of a vehicle's equipment window: the battery row, the
// rename row and the handler of the fuel recipe rows.
#include <cmath>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/BatteryRenderer.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/ItemRenderer.hpp"
#include "mining/ui/RecipeRendererListButton.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleEquipmentFuelHandler.hpp"
#include "mining/ui/VehicleEquipmentListButton.hpp"
#include "mining/ui/VehicleEquipmentRenameRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ButtonFactory.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

// Throws when the application's button factory is absent or of another type, so callers can use
// the reference without a check of their own.
orvexfl::ButtonFactory& buttonSkin() {
  auto* f = dynamic_cast<orvexfl::ButtonFactory*>(orvexfl::Application::button_factory.get());
  if (!f) rt::throwNullReference();
  return *f;
}

}  // namespace

// ---- battery row ----

rt::Ref<platform::display::DisplayObject> BatteryRenderer::create(const rt::Dynamic&, double x, double y) {
  // If the window is already gone the button is still made, with an empty handler; clicking it
  // then does nothing.
  return rt::make<_VehicleEquipment::ListButton>(handler_.lock(), x, y, ItemRenderer::lineHeight());
}

namespace _VehicleEquipment {

// The backgrounds are made in the base initialiser, so a missing button factory throws before any
// content is built.
ListButton::ListButton(const rt::Ref<VehicleEquipment>& handler, double x, double y, double height)
    : controls::Button(x, y, buttonSkin().createBG(VehicleEquipment::ROW_WIDTH, height),
                       buttonSkin().createHover(VehicleEquipment::ROW_WIDTH, height)),
      handler_(handler) {
  auto content = rt::make<platform::display::Sprite>();
  // The button passes itself as the item to draw, with its own Iconable methods describing the
  // icon and text. When no icon is available the first child may be the text, which is why the
  // code below checks the type before halving it.
  ItemRenderer::addItem(content, rt::Dynamic(rt::Ref<ListButton>(this)), 2, 0);
  // The row is one line high: the battery's icon is shown at half size on it.
  if (content->get_numChildren() > 0 && height < tiles::Tile::SIZE)
    if (rt::Ref<platform::display::DisplayObject> icon = content->getChildAt(0); !rt::as<orvexfl::TextSprite>(icon))
      ItemRenderer::halveIcon(*icon, height);
  addChild(content);
}

// The click counts as handled even when the window is gone or no charge was added; addBatteries
// itself warns the rider.
bool ListButton::onClick() {
  if (rt::Ref<VehicleEquipment> w = handler_.lock()) w->addBatteries();
  return true;
}

void ListButton::onHover(bool over) {
  controls::Button::onHover(over);
  // The qualified name calls EquipmentWindow's version directly, bypassing any override. It runs
  // with a null item both when the pointer enters and when it leaves.
  if (rt::Ref<VehicleEquipment> w = handler_.lock()) w->EquipmentWindow::onHover(rt::Dynamic());
}

// Null when no item is defined under the id "battery".
rt::Dynamic ListButton::createIcon() {
  rt::Ref<item::ItemInfo> battery = item::ItemInfo::get(rt::String("battery"));
  return battery ? rt::Dynamic(battery->createIcon()) : rt::Dynamic();
}

rt::Dynamic ListButton::getName() {
  return rt::Dynamic(orvex::common::Lang::getText(rt::String("vehicle"), rt::String("battery")));
}

rt::Dynamic ListButton::getElement() { return rt::Dynamic(); }

// ---- rename row ----

rt::Ref<platform::display::DisplayObject> RenameRenderer::create(const rt::Dynamic&, double x, double y) {
  const double h = ItemRenderer::lineHeight();
  auto button = rt::make<controls::Button>(x, y, buttonSkin().createBG(VehicleEquipment::ROW_WIDTH, h),
                                           buttonSkin().createHover(VehicleEquipment::ROW_WIDTH, h),
                                           orvex::common::Lang::getText(rt::String("actions"), rt::String("rename")));
  // The click function captures a weak copy of the window reference rather than this renderer, so
  // the button does not depend on the renderer staying alive and does not keep the window alive.
  rt::WeakRef<VehicleEquipment> weak = handler_;
  button->onClickFunc = rt::fn([weak]() {
    if (rt::Ref<VehicleEquipment> w = weak.lock()) w->rename();
  });
  return button;
}

// ---- fuel recipe rows ----

FuelHandler::FuelHandler(const rt::Ref<VehicleEquipment>& equipment, const rt::String& fuel)
    : fuelName(fuel), equipment_(equipment) {}

// Rows stay enabled whatever the recipe; materials are not checked here.
bool FuelHandler::isEnabled(const rt::Dynamic&) { return true; }

// The recipe is set before the pane is placed, because the position uses the pane's height with
// that recipe in it. With a window 200 high and a pane 75 high, 62.5 is rounded to y = 63.
void FuelHandler::onHover(const rt::Dynamic& recipe) {
  rt::Ref<VehicleEquipment> w = equipment_.lock();
  if (!w || !w->details) return;
  w->details->setRecipe(recipe.as<item::Recipe>(), w->inventory, fuelName);
  w->details->set_y(std::floor((w->getHeight() - w->details->getHeight()) * 0.5 + 0.5));
}

// A recipe that creates something goes to the crafting window's craft; one that creates nothing is
// treated as fuel. Both paths end in fuelAdded through a callback, so the display is refreshed
// when the work is reported done, not when the row is clicked. A null recipe or a closed window
// does nothing.
void FuelHandler::onSelect(const rt::Dynamic& value) {
  rt::Ref<VehicleEquipment> w = equipment_.lock();
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  if (!w || !recipe) return;
  // The callbacks hold the handler weakly, so a report that arrives after the handler is gone is
  // ignored.
  rt::WeakRef<FuelHandler> self(rt::Ref<FuelHandler>(this));
  if (recipe->creates) {
    auto crafted = rt::nativeFunction([self](rt::Args a) {
      if (rt::Ref<FuelHandler> h = self.lock()) h->onCraft(rt::arg(a, 0), rt::arg(a, 1), rt::arg(a, 2));
      return rt::Dynamic();
    });
    CraftingWindow::craft(crafted, w->inventory, recipe, nullptr);
  } else {
    auto added = rt::nativeFunction([self](rt::Args a) {
      if (rt::Ref<FuelHandler> h = self.lock()) h->fuelAdded(rt::arg(a, 0));
      return rt::Dynamic();
    });
    // Unlike craft, whose callback reads the recipe from its second argument, this callback reads
    // it from the first.
    FuelWindow::addFuel(rt::Dynamic(w->vehicle), rt::Dynamic(w->inventory), rt::Dynamic(recipe),
                        rt::Dynamic(fuelName), rt::Dynamic(added));
  }
}

// The craft reports (inventory, recipe, count): the recipe is what is shown again.
void FuelHandler::onCraft(const rt::Dynamic&, const rt::Dynamic& recipe, const rt::Dynamic&) { fuelAdded(recipe); }

// Every recipe row is updated, not just the chosen one, because recipes can share ingredients and
// one use may change what the others can do.
void FuelHandler::fuelAdded(const rt::Dynamic& recipe) {
  rt::Ref<VehicleEquipment> w = equipment_.lock();
  if (!w) return;
  if (rt::Ref<RecipeRenderer> r = rt::as<RecipeRenderer>(renderer_.lock()); r && w->list && w->list->list) {
    auto grid = w->list->list;
    // The list also holds rename, repair and other rows; the cast passes over children that are
    // not recipe buttons. Each button is updated with the recipe it carries itself.
    for (int32_t i = 0; i < grid->get_numChildren(); ++i)
      if (auto row = rt::as<_RecipeRenderer::ListButton>(grid->getChildAt(i))) r->update(row, rt::Dynamic(row->recipe));
  }
  // Clearing has to come before onHover, since doing it afterwards would replace the recipe just
  // shown. onHover also centres the pane again for its new height.
  if (w->details) w->details->setInfo(rt::Dynamic());
  onHover(recipe);
}

}  // namespace _VehicleEquipment

}  // namespace mining::ui

// The row base has no class record: both rows stand directly on Object.
RT_REGISTER(mining::ui::BatteryRenderer, "com.tamsinvoll.mining.ui.BatteryRenderer", rt::Object)
void mining::ui::BatteryRenderer::__reflect(rt::ClassBuilder<BatteryRenderer>& b) {
  b.ctor<rt::Ref<VehicleEquipment>>();
  // Binds the shared row operations and the read-only "handler" on this class's own record, as the
  // base cannot register them itself.
  reflectOn(b);
}

RT_REGISTER(mining::ui::_VehicleEquipment::ListButton, "com.tamsinvoll.mining.ui._VehicleEquipment.ListButton",
            controls::Button)
void mining::ui::_VehicleEquipment::ListButton::__reflect(rt::ClassBuilder<ListButton>& b) {
  using L = ListButton;
  // The null setter makes "handler" read-only; the window is chosen only at construction.
  b.ctor<rt::Ref<VehicleEquipment>, double, double, double>()
      .implements(item::Iconable::__staticClass())
      .property("handler", &L::get_handler, nullptr)
      .method("onHover", &L::onHover)
      .method("onClick", &L::onClick)
      .method("createIcon", &L::createIcon)
      .method("getName", &L::getName)
      .method("getElement", &L::getElement);
}

RT_REGISTER(mining::ui::_VehicleEquipment::RenameRenderer,
            "com.tamsinvoll.mining.ui._VehicleEquipment.RenameRenderer", rt::Object)
void mining::ui::_VehicleEquipment::RenameRenderer::__reflect(rt::ClassBuilder<RenameRenderer>& b) {
  // The no-argument constructor is not registered here, only the one taking the window.
  b.ctor<rt::Ref<VehicleEquipment>>();
  reflectOn(b);
}

RT_REGISTER(mining::ui::_VehicleEquipment::FuelHandler, "com.tamsinvoll.mining.ui._VehicleEquipment.FuelHandler",
            rt::Object)
void mining::ui::_VehicleEquipment::FuelHandler::__reflect(rt::ClassBuilder<FuelHandler>& b) {
  using H = FuelHandler;
  // "renderer" has a setter, unlike "equipment", because the renderer is created after the handler
  // and attached to it later.
  b.ctor<rt::Ref<VehicleEquipment>, rt::String>()
      .implements(controls::ItemHandler::__staticClass())
      .property("equipment", &H::get_equipment, nullptr)
      .field("fuelName", &H::fuelName)
      .property("renderer", &H::get_renderer, &H::set_renderer)
      .method("isEnabled", &H::isEnabled)
      .method("onHover", &H::onHover)
      .method("onSelect", &H::onSelect)
      .method("onCraft", &H::onCraft)
      .method("fuelAdded", &H::fuelAdded);
}
