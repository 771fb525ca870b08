/*
 * Builds the cargo window and chains it to the windows that follow it. `construct` asks
 * `getStorehouse` for a reachable storehouse and hands its area to the base transfer window, or
 * adds a button when there is none. Moving to another window follows one pattern: set `onClose`,
 * then call `close`, so the next window is opened by the closing of this one.
 */
#include "mining/ui/VehicleInventory.hpp"

#include <cmath>
#include <cstdlib>

#include "controls/CEvent.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/ui/InventoryWindow.hpp"
#include "mining/ui/TextButton.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

namespace {

using orvex::common::Lang;

// Reach of the near storehouse, in tiles (both strictly less).
constexpr int32_t kReachAcross = 100;
constexpr int32_t kReachUpDown = 24;

// Rounds to the nearest tile, halves upward: with 16-pixel tiles, 24 pixels is 1.5 and gives 2,
// while -8 gives 0.
int32_t tileOf(double pixels) {
  const double t = tiles::Tile::SIZE;
  return static_cast<int32_t>(std::floor(pixels / t + 0.5));
}

// `construct` reads "area" back by this key, so the names must stay in step.
rt::Ref<rt::Anon> reach(const rt::Ref<world::Area>& area, const rt::Ref<structure::Storehouse>& storehouse) {
  return rt::make<rt::Anon>(std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{
      {rt::Atom("area"), rt::Dynamic(area)}, {rt::Atom("storehouse"), rt::Dynamic(storehouse)}});
}

rt::Ref<rt::Object> uiLayer() {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  return app ? rt::Ref<rt::Object>(app->container) : nullptr;
}

// Does nothing without an application or container, so a window made then is never shown.
void showOnLevel2(const rt::Ref<platform::display::DisplayObject>& d) {
  rt::Ref<orvexfl::Application> app = orvexfl::Application::instance;
  if (d && app && app->container) app->container->addDisplay(d, 2);
}

}  // namespace

rt::Ref<rt::Anon> VehicleInventory::getStorehouse(const rt::Ref<rt::Object>& playerObject,
                                                  const rt::Ref<rt::Object>& vehicleObject) {
  auto v = rt::as<world::vehicle::Vehicle>(vehicleObject);
  rt::Ref<world::Area> area = v ? v->getArea() : nullptr;
  if (!area) return nullptr;
  // 1. A main storehouse near where the vehicle stands.
  rt::Ref<structure::Storehouse> storehouse = area->getMainStorehouse();
  if (storehouse && v->canDismount()) {
    const int32_t vx = tileOf(v->xPos), vy = tileOf(v->yTile);
    const bool standing = !area->emptyTile(vx, vy + 1);
    const int32_t sx = tileOf(storehouse->xPos), sy = tileOf(storehouse->yPos);
    // All conditions must hold, and the limits are exclusive: 99 tiles across and 23 up or down is
    // in reach, 100 or 24 is not. A failure here does not end the search, as the orbit case below
    // is still tried.
    if (standing && std::abs(sx - vx) < kReachAcross && std::abs(sy - vy) < kReachUpDown) return reach(area, storehouse);
  }
  // 2. In an orbit, the station's storehouse, when the station area is
  // registered already (nothing is made for the question).
  if (area->isOrbit()) {
    auto p = rt::as<mining::Player>(playerObject);
    // The player's own set of areas is preferred; the local set serves when the object passed is
    // not a Player.
    rt::Ref<world::Areas> areas = p ? p->areas : world::Areas::local();
    const rt::String stationId = area->id + rt::String(".station");
    if (areas && areas->exists(stationId)) {
      if (rt::Ref<world::Area> station = areas->__get(stationId))
        if (rt::Ref<structure::Storehouse> s = station->getMainStorehouse()) return reach(station, s);
    }
  }
  return nullptr;
}

void VehicleInventory::construct(const rt::Ref<rt::Object>& playerObject, const rt::Ref<rt::Object>& vehicleObject,
                                 const rt::Ref<rt::Object>& on) {
  auto v = rt::as<world::vehicle::Vehicle>(vehicleObject);
  // Both types are checked before the base is constructed, since `v` is dereferenced right below.
  if (!v || !rt::as<mining::Player>(playerObject)) rt::throwNullReference();
  // 1.
  rt::Ref<rt::Anon> found = getStorehouse(playerObject, vehicleObject);
  // 2.
  rt::Ref<world::Area> where = found ? found->get(rt::Atom("area")).as<world::Area>() : nullptr;
  // `where` is null when nothing is in reach, so the base window is still built, only without a
  // storehouse area.
  ToggleTransferInventory::construct(playerObject, v->inventory, rt::as<Mutable>(v->getTitle(playerObject)), on,
                                     v->vinfo ? v->vinfo->max_weight : nullptr, where,
                                     v->getAddWeight(playerObject), nullptr);
  // 3.
  vehicle = v;
  // 4.
  if (!found) {
    // Placed by the window's width and list height, so this has to come after the base
    // `construct`.
    manage = rt::make<TextButton>(totalWidth(), listHeight() + 10, Lang::getText("vehicle", "manage_items"),
                                  rt::self(this, &VehicleInventory::showInventory), 90);
    placeUnderLeft(manage);
  }
}

void VehicleInventory::showInventory() {
  // The callback's strong reference keeps this window alive until it has run, even after the
  // window has left the display.
  rt::Ref<VehicleInventory> self(this);
  // Set before `close`, so that the closing finds the handler in place.
  onClose = rt::nativeFunction([self](rt::Args) {
    self->_showInventory();
    return rt::Dynamic();
  });
  close();
}

void VehicleInventory::_showInventory() {
  if (!player) return;
  // The layer is checked before anything is made; without one, no window replaces the closed one.
  rt::Ref<rt::Object> on = uiLayer();
  if (!on) return;
  rt::Ref<VehicleInventory> self(this);
  // The inventory window carries this callback, and through it the closed cargo window with its
  // `player` and `vehicle`, which `showThis` needs to build a new one.
  auto back = rt::nativeFunction([self](rt::Args) {
    self->showThis();
    return rt::Dynamic();
  });
  showOnLevel2(rt::make<InventoryWindow>(player, on, back, Lang::getText("vehicle", "vehicle")));
}

void VehicleInventory::showThis() {
  if (!player || !vehicle) return;
  rt::Ref<rt::Object> on = uiLayer();
  if (!on) return;
  // A new window is made rather than this one reopened, so `construct` runs `getStorehouse` again
  // and the button matches the present reach.
  showOnLevel2(rt::create<VehicleInventory>(rt::Ref<rt::Object>(player), rt::Ref<rt::Object>(vehicle), on));
}

void VehicleInventory::release(const rt::Ref<rt::Event>& event) {
  auto ce = rt::as<controls::CEvent>(event);
  if (ce && player && vehicle && ce->key == rt::String("equipment")) {
    // The callback needs just these two, so it holds them and not the window itself.
    rt::Ref<world::vehicle::Vehicle> v = vehicle;
    rt::Ref<mining::Player> p = player;
    onClose = rt::nativeFunction([v, p](rt::Args) {
      v->manageEquipment(p);
      return rt::Dynamic();
    });
    close();
    return;
  }
  // Every other key, and "equipment" without a player or vehicle, goes to the base window.
  ToggleTransferInventory::release(event);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::VehicleInventory, "com.tamsinvoll.mining.ui.VehicleInventory",
            mining::ui::ToggleTransferInventory)
void mining::ui::VehicleInventory::__reflect(rt::ClassBuilder<VehicleInventory>& b) {
  using T = VehicleInventory;
  b.construct<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .field("vehicle", &T::vehicle)
      .field("manage", &T::manage)
      .method("release", &T::release)
      .method("showInventory", &T::showInventory)
      .method("_showInventory", &T::_showInventory)
      .method("showThis", &T::showThis)
      .staticMethod("getStorehouse", &T::getStorehouse);
}
