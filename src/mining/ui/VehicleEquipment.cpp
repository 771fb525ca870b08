/*
 * Builds a vehicle's equipment window and carries out its rename, charging and window-switch
 * actions. The constructor settles which inventory supplies materials before any row is made,
 * because the row renderers are handed that inventory when they are created. A rename runs from
 * the prompt through renameVehicle to the vehicle, while a label event from the vehicle redraws
 * the title. Charging swaps batteries inside an inventory first and adds fuel last, so each
 * refused step can be undone.
 */
#include "mining/ui/VehicleEquipment.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/ui/BatteryRenderer.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/PlayerEquipment.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/RepairRenderer.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/ui/TextInput.hpp"
#include "mining/ui/VehicleEquipmentFuelHandler.hpp"
#include "mining/ui/VehicleEquipmentRenameRenderer.hpp"
#include "mining/ui/VehiclePanel.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;
using Mutable = orvex::common::mutables::Mutable;

constexpr int32_t kWindowLevel = 2;
constexpr double kButtonWidth = 106;
// The button's width of 106 plus a gap of 3.
constexpr double kButtonShift = 109;

rt::Ref<orvexfl::ContainerSprite> appContainer() {
  return orvexfl::Application::instance ? orvexfl::Application::instance->container : nullptr;
}

rt::Ref<Mutable> titleOf(const rt::Ref<world::vehicle::Vehicle>& v, const rt::Ref<rt::Object>& owner) {
  return v ? rt::as<Mutable>(v->getTitle(owner)) : nullptr;
}

// Gives a null string when any link to the XML is missing. Null equals neither "true" nor "false",
// so a test against "false" treats a missing definition as allowed, and a test for "true" does
// not.
rt::String attr(const rt::Ref<world::vehicle::Vehicle>& v, const char* name) {
  return v && v->info && v->info->xml ? v->info->xml->get(rt::String(name)) : rt::String();
}

// A missing or unreadable durability counts as 0, which makes addBatteries skip the item, since a
// value of 0 already reaches it.
int32_t durabilityOf(const rt::Ref<item::ItemInfo>& def) {
  if (!def || !def->xml) return 0;
  const rt::String d = def->xml->get(rt::String("durability"));
  return d.isNull() ? 0 : rt::parseInt(d.view()).value_or(0);
}

}  // namespace

// The base is only prepared here through Deferred; build and addRows run at the end of the body,
// once vehicle and inventory are set. A null vehicle throws before anything reads it. If the
// equippable is not the vehicle and its owner is not a Player, inventory stays null.
VehicleEquipment::VehicleEquipment(const rt::Ref<world::vehicle::Vehicle>& v, const rt::Ref<rt::Object>& equippable,
                                   const rt::Ref<rt::Object>& layer)
    : EquipmentWindow(Deferred{}, equippable, layer, 1), vehicle(v) {
  if (!v) rt::throwNullReference();
  if (equippable.get() == v.get()) {
    inventory = v->fullInventory;
  } else if (rt::Ref<Player> p = rt::as<Player>(owner())) {
    inventory = p->storehouseInventory;
  }
  build(titleOf(v, owner()));
  addRows();
}

rt::Ref<rt::Object> VehicleEquipment::owner() { return ownerOf(object); }

void VehicleEquipment::addRows() {
  rt::Ref<orvexfl::IXml> xml = vehicle->info ? vehicle->info->xml : nullptr;
  // Rename.
  const rt::String allow = attr(vehicle, "allowRename");
  // An explicit "false" wins over a vehicle that has a name, and an explicit "true" adds the row
  // even without one. The row's item is null because its renderer needs none.
  if (allow == rt::String("true") || (vehicle->hasName() && allow != rt::String("false")))
    list->addMixedItem(rt::Dynamic(), rt::make<_VehicleEquipment::RenameRenderer>(rt::Ref<VehicleEquipment>(this)));
  // The definition's own rows.
  if (xml && vehicle->hasEvent(rt::String("listItem")))
    CraftingList::addAdditional(list, details, ROW_WIDTH, xml->elementsNamed(rt::String("listItem")), vehicle,
                                nullptr, nullptr);
  // Repairs.
  if (vehicle->vinfo) {
    auto repairs = vehicle->vinfo->getRepairItems();
    if (repairs && repairs->length() > 0) {
      // One renderer serves all repair rows; the row's item tells it which repair is meant.
      auto renderer = rt::make<RepairRenderer>(details, vehicle, inventory);
      for (int32_t i = 0; i < repairs->length(); ++i) list->addMixedItem(rt::Dynamic(repairs->get(i)), renderer);
    }
  }
  // One battery row, or the fuel recipes.
  const int32_t capacity = vehicle->vinfo ? vehicle->vinfo->fuel : 0;
  // Leaving early here keeps fuelRenderer and fuelHandler_ null, so a window has either the
  // battery row or fuel recipes, not both. Without vinfo the capacity is 0 and the fuel branch is
  // taken.
  if (capacity > 0 && attr(vehicle, "useBatteries") != rt::String("false") && !vehicle->hasEvent(rt::String("fuel")) &&
      !vehicle->hasEvent(rt::String("recipe"))) {
    list->addMixedItem(rt::Dynamic(), rt::make<BatteryRenderer>(rt::Ref<VehicleEquipment>(this)));
    return;
  }
  // Handler and renderer need each other: the handler is made first because the renderer's
  // constructor takes it, then it is told its renderer.
  auto handler = rt::make<_VehicleEquipment::FuelHandler>(rt::Ref<VehicleEquipment>(this), vehicle->fuelName);
  auto renderer = rt::make<RecipeRenderer>(handler, inventory, vehicle->fuelName, rt::String(),
                                           static_cast<int32_t>(ROW_WIDTH));
  handler->set_renderer(renderer);
  fuelRenderer = renderer;
  // This member is the strong reference that keeps the handler alive after addRows returns.
  fuelHandler_ = handler;
  // Recipes come first, then the vehicle's own fuel items, all drawn by the same renderer. Without
  // an owner the recipes are left out, but the fuel items are still listed.
  if (rt::Ref<rt::Object> o = owner()) {
    rt::Ref<rt::Object> recipes = CraftingWindow::getRecipes(o, xml);
    rt::Dynamic it(recipes);
    while (orvex::common::iteratorHasNext(it)) list->addMixedItem(orvex::common::iteratorNext(it), renderer);
  }
  if (vehicle->vinfo) {
    auto fuels = vehicle->vinfo->getFuelItems();
    for (int32_t i = 0; fuels && i < fuels->length(); ++i) list->addMixedItem(rt::Dynamic(fuels->get(i)), renderer);
  }
}

void VehicleEquipment::init(const rt::Ref<rt::Event>& event) {
  EquipmentWindow::init(event);
  // The subscription lasts from init to destroy, so label changes reach the title only while the
  // window is in use.
  label_ = rt::Subscription(vehicle, world::vehicle::Vehicle::CHANGE_LABEL, rt::self(this, &VehicleEquipment::change_label));
}

void VehicleEquipment::destroy(const rt::Ref<rt::Event>& event) {
  EquipmentWindow::destroy(event);
  label_.clear();
}

void VehicleEquipment::addInfo(double x) {
  // Adding 0.5 before floor rounds to the nearest whole number: a height of 100.6 gives 97.6, then
  // 98.
  auto panel = rt::make<VehiclePanel>(vehicle, getInfoWidth() + 8, std::floor(getHeight() - 3 + 0.5));
  panel->set_x(x - 1);
  addChild(panel);
  auto button = rt::make<TextButton>(getWidth(), getHeight() + 1, Lang::getText("vehicle", "manage_player"),
                                     rt::self(this, &VehicleEquipment::showEquipment), kButtonWidth);
  addChild(button);
  clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  // The button is created at the window's right edge and then moved left by its width and gap. Its
  // stored bounds must move by the same amount, or they would no longer match the place where it
  // is drawn.
  button->set_x(button->get_x() - kButtonShift);
  if (button->_bounds) button->_bounds->x -= kButtonShift;
}

void VehicleEquipment::_showInventory() { vehicle->manageInventory(owner()); }

// The text is taken to be the title's last child. An empty title, or a last child of another type,
// is left untouched.
void VehicleEquipment::change_label(const rt::Ref<rt::Event>&) {
  auto t = rt::as<platform::display::DisplayObjectContainer>(title);
  if (!t || t->get_numChildren() == 0) return;
  if (auto text = rt::as<orvexfl::TextSprite>(t->getChildAt(t->get_numChildren() - 1)))
    text->setText(titleOf(vehicle, owner()));
}

void VehicleEquipment::rename() {
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  if (!c) return;
  auto values = rt::make<rt::StringMap<rt::Dynamic>>();
  values->set(rt::String("{item}"), rt::Dynamic(vehicle->info ? vehicle->info->getDisplay() : rt::String("")));
  auto question = rt::make<orvex::common::mutables::MutableTemplateStatic>(Lang::getText("common", "rename"), values);
  // The prompt can outlast this window, so its callback holds the window weakly and does nothing
  // once it is gone. A null answer is passed on as a null string, which renamed turns into no
  // change.
  rt::WeakRef<VehicleEquipment> self(rt::Ref<VehicleEquipment>(this));
  auto accept = rt::nativeFunction([self](rt::Args a) {
    if (rt::Ref<VehicleEquipment> w = self.lock()) w->renameVehicle(rt::arg(a, 0).isNull() ? rt::String() : rt::arg(a, 0).toString());
    return rt::Dynamic();
  });
  const rt::String shown = vehicle->getName();
  c->addDisplay(rt::make<TextInput>(rt::Ref<rt::Object>(c), question, accept, shown.isNull() ? rt::String("") : shown,
                                    20, 120),
                kWindowLevel);
}

// Only the first "&" splits the name: "a=1&Old" renamed to "New" gives "a=1&New", while "Old" or a
// null name gives "&New". An "&" in the typed text stays in the shown part.
rt::String VehicleEquipment::renamed(const rt::String& current, const rt::String& text) {
  if (text.isNull() || text.length() == 0) return rt::String();
  rt::String prefix("&");
  if (!current.isNull()) {
    const std::string_view v = current.view();
    if (const size_t amp = v.find('&'); amp != std::string_view::npos) prefix = rt::String(v.substr(0, amp + 1));
  }
  return prefix + text;
}

void VehicleEquipment::renameVehicle(const rt::String& text) {
  // The raw name is used here, not getName as in the prompt, because the parameter part must
  // survive.
  const rt::String next = renamed(vehicle->name, text);
  if (!next.isNull()) vehicle->set_name(next);
}

void VehicleEquipment::showEquipment() {
  // The callback has to be in place before close is called, as it is what opens the next window.
  onClose = rt::self(this, &VehicleEquipment::_showEquipment);
  close();
}

void VehicleEquipment::_showEquipment() {
  rt::Ref<orvexfl::ContainerSprite> c = appContainer();
  rt::Ref<rt::Object> p = owner();
  if (!c || !p) return;
  c->addDisplay(rt::make<PlayerEquipment>(p, rt::Ref<rt::Object>(c)), kWindowLevel);
}

// Checks only the kind of item, not its charge; empty batteries pass here and are skipped in
// addBatteries.
bool VehicleEquipment::filterBattery(const rt::Ref<item::ItemInfo>& def) {
  return def && def->xml && def->xml->get(rt::String("storage")) == rt::String("power");
}

bool VehicleEquipment::addBatteries() {
  const int32_t cap = vehicle->vinfo ? vehicle->vinfo->fuel : 0;
  // The rider is the vehicle's own owner, which is looked up separately from the window's owner().
  rt::Ref<Player> rider = rt::as<Player>(vehicle->getOwner());
  std::vector<rt::Ref<item::BaseInventory>> searched;
  if (vehicle->inventory) searched.push_back(vehicle->inventory);
  if (rider && rider->inventory) searched.push_back(rider->inventory);
  bool added = false;
  for (const rt::Ref<item::BaseInventory>& inv : searched) {
    if (vehicle->fuel >= cap) break;
    // A snapshot: the batteries put back below must not be met again.
    for (const rt::Ref<item::ItemValueCt>& entry : inv->heldEntries()) {
      if (!entry || !filterBattery(entry->item)) continue;
      // Read again for each stack, because every successful swap raises the vehicle's fuel.
      const int32_t free = cap - vehicle->fuel;
      if (free <= 0) break;
      const int32_t dur = durabilityOf(entry->item);
      const int32_t c = entry->count, v = entry->value;
      if (c < 1 || v >= dur) continue;
      // Charge left in one battery. The 64-bit type keeps the product with the count below from
      // overflowing.
      const int64_t per = static_cast<int64_t>(dur) - v;
      // Rounds up to the batteries needed, limited to those held. With durability 100, value 20
      // and 200 free, each holds 80, so (200 + 79) / 80 gives 3 of a stack of 5.
      const int32_t n = static_cast<int32_t>(std::min<int64_t>(c, (free + per - 1) / per));
      const int64_t total = n * per;
      // The used batteries go in before the charged ones come out, so an
      // inventory that refuses them keeps its batteries and gives no charge.
      const int32_t full = total <= free ? n : n - 1;
      // Meaningful only when total exceeds free. In the same example total is 240, so 2 batteries
      // go back empty and the last gets value 100 - 40 = 60, keeping 40 charge.
      const int32_t left = static_cast<int32_t>(dur - (total - free));
      if (full > 0 && !inv->addItems(entry->item, full, dur, entry->name)) continue;
      if (full < n && !inv->addItems(entry->item, 1, left, entry->name)) {
        // The last battery keeps exactly the charge that did not fit.
        if (full > 0) inv->addItems(entry->item, -full, dur, entry->name);
        continue;
      }
      // A negative count takes items out. If the charged batteries cannot be removed, both kinds
      // of used battery just added are withdrawn again, so no extra items remain.
      if (!inv->addItems(entry->item, -n, v, entry->name)) {
        if (full > 0) inv->addItems(entry->item, -full, dur, entry->name);
        if (full < n) inv->addItems(entry->item, -1, left, entry->name);
        continue;
      }
      // Fuel is added only after the whole swap succeeded, and never beyond the free capacity: 200
      // of the 240 in the example.
      vehicle->addFuel(static_cast<int32_t>(std::min<int64_t>(total, free)));
      added = true;
      if (vehicle->fuel >= cap) break;
    }
  }
  // An already full vehicle also ends here, since it adds nothing.
  if (!added && rider) rider->showWarning(rt::Dynamic(Lang::getText("warning", "power")));
  return added;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::VehicleEquipment, "com.tamsinvoll.mining.ui.VehicleEquipment", mining::ui::EquipmentWindow)
void mining::ui::VehicleEquipment::__reflect(rt::ClassBuilder<VehicleEquipment>& b) {
  using W = VehicleEquipment;
  // These strings are the names the members are registered under, so renaming a C++ member does
  // not change them.
  b.ctor<rt::Ref<world::vehicle::Vehicle>, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("vehicle", &W::vehicle)
      .field("inventory", &W::inventory)
      .field("fuelRenderer", &W::fuelRenderer)
      .method("change_label", &W::change_label)
      .method("rename", &W::rename)
      .method("renameVehicle", &W::renameVehicle)
      .method("showEquipment", &W::showEquipment)
      .method("_showEquipment", &W::_showEquipment)
      .staticMethod("filterBattery", &W::filterBattery)
      .method("addBatteries", &W::addBatteries);
}
