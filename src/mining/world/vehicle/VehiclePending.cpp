// Temporary bodies of vehicle operations whose concern has not written its
// own source yet (the mounting, movement, combat, fuel, equipment and
// interaction sources). Each concern deletes its lines here when it
// defines them; the file goes once all are written.
#include <algorithm>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "runtime/ByName.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace mining::world::vehicle {

// ---- Mounting and drones ----

void Vehicle::dismountPos(const rt::Ref<rt::Object>& p_) {
  rt::Ref<BaseObject> p = rt::as<BaseObject>(p_);
  if (!p) rt::throwNullReference();
  p->area = area;
  p->setPosition(xPos, yTile, false);
}
void Vehicle::onDismount(const rt::Ref<rt::Object>&) { updateFullInventory(); }
bool Vehicle::dismountPriority() { return false; }
void Vehicle::onMount() { updateFullInventory(); }
bool Vehicle::canDismount() { return _canDismount; }
void Vehicle::mount(const rt::Ref<rt::Object>& p) { doMount(p, false); }
bool Vehicle::canMount(const rt::Ref<rt::Object>&, bool) { return !player; }
void Vehicle::preMount(const rt::Ref<rt::Object>&) {}
void Vehicle::doMount(const rt::Ref<rt::Object>& p, bool) { setPlayer(p); }
void Vehicle::fakeMount(const rt::Ref<rt::Object>& p) { setPlayer(p); }

void Vehicle::setPlayer(const rt::Ref<rt::Object>& p) {
  static const rt::Atom kVehicle("vehicle");
  rt::Dynamic self{rt::Ref<Vehicle>(this)};
  if (player && player != p) {
    rt::Ref<rt::Object> old = player;
    player = nullptr;
    if (rt::Ref<mining::Player> oldPlayer = rt::as<mining::Player>(old)) {
      if (oldPlayer->vehicle.get() == this) oldPlayer->set_vehicle(nullptr);
    } else if (rt::ByName::reflectField(rt::Dynamic(old), kVehicle) == self) {
      rt::ByName::setReflectField(rt::Dynamic(old), kVehicle, rt::Dynamic());
    }
  }
  player = p;
  updateFullInventory();
  if (rt::Ref<mining::Player> rider = rt::as<mining::Player>(p))
    rider->set_vehicle(rt::Ref<Vehicle>(this));
  else if (p)
    rt::ByName::setReflectField(rt::Dynamic(p), kVehicle, self);
}

// (Until the presented dismount exists the rider only leaves the seat, where
// it stands.)
void Vehicle::dismount(bool) {
  rt::Ref<Player> p = rt::as<Player>(player ? player : rider.lock());
  player = nullptr;
  updateFullInventory();
  if (p && p->vehicle.get() == this) p->set_vehicle(nullptr);
}
void Vehicle::__dismount(bool instant) { doDismount(instant); }
void Vehicle::dismountInterior() {}

namespace {
rt::Ref<Player> takeRiderOff(Vehicle& v) {
  rt::Ref<Player> p = rt::as<Player>(v.rider.lock());
  if (!p) p = rt::as<Player>(v.player);
  if (!p) return nullptr;
  if (rt::Ref<Area> a = v.getArea(); a && !p->area.lock()) {
    p->setPosition(v.xPos, v.yTile, true);
    a->addObject(p);
  } else {
    p->setPosition(v.xPos, v.yTile, true);
  }
  v.player = nullptr;
  v.updateFullInventory();
  p->set_vehicle(nullptr);
  return p;
}
}  // namespace

void Vehicle::doDismount(bool) {
  rt::Ref<Player> p = takeRiderOff(*this);
  if (!p) return;
  destroyGUI();
  if (auto r = rt::as<renderer::PlayerObjectRenderer>(p->renderer)) r->updateScroll();
}
void Vehicle::fakeDismount() { takeRiderOff(*this); }
void Vehicle::droneDismount(const rt::Ref<rt::Function>& then) {
  if (then) then->call({});
}
rt::Ref<rt::Object> Vehicle::set_droneArea(const rt::Ref<rt::Object>& a) {
  droneArea = a;
  return a;
}
void Vehicle::checkDroneArea() {}
bool Vehicle::hasControl() {
  rt::Ref<rt::Object> local = Main::getLocalPlayer();
  return player && local && player.get() == local.get();
}
bool Vehicle::isMounted() { return static_cast<bool>(player); }
void Vehicle::showDismount() {}
void Vehicle::showGUI() {
  rt::Ref<ui::VehicleGUI> kept = rt::as<ui::VehicleGUI>(gui);
  if (kept && kept->player.lock().get() != player.get()) {
    kept->destroy();
    kept = nullptr;
    gui = nullptr;
  }
  if (!player) return;
  if (!kept) {
    kept = rt::make<ui::VehicleGUI>(player, rt::Ref<Vehicle>(this));
    gui = kept;
  }
  kept->init();
}
void Vehicle::destroyGUI() {
  if (rt::Ref<ui::VehicleGUI> kept = rt::as<ui::VehicleGUI>(gui)) kept->destroy();
}
void Vehicle::smoothCamera(double, double) {}
rt::Ref<rt::Object> Vehicle::showWarning(const rt::Dynamic&) { return nullptr; }
void Vehicle::updateFullInventory() {
  if (fullInventory) fullInventory->destroy();
  auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  if (rt::Ref<Player> p = rt::as<Player>(player); p && p->inventory) members->push(p->inventory);
  if (inventory && !isDrone()) members->push(inventory);
  fullInventory = rt::make<mining::item::CompoundInventory>(members);
}

// ---- Movement and tile contact ----

void Vehicle::onFlip() { RideableObject::onFlip(); }

// ---- Fuel, weight and cargo ----

bool Vehicle::spawnVehicle(const rt::Ref<item::Recipe>&) { return false; }

// ---- Interaction and station ----

rt::Ref<orvex::common::MutableString> Vehicle::getDefaultTooltip() {
  return orvex::common::Lang::getText(rt::String("structure.tooltip"), rt::String("operate"));
}
bool Vehicle::canInteract(const rt::Ref<rt::Object>&, int32_t) { return false; }
bool Vehicle::canInteractStructure(const rt::Ref<rt::Object>&) { return false; }
rt::Ref<platform::geom::Rectangle> Vehicle::getInteractBounds() { return getHitbox(false); }
void Vehicle::checkTooltip() {}
void Vehicle::showTooltip(const rt::String& key, const rt::Ref<orvex::common::mutables::Mutable>& text) {
  RideableObject::showTooltip(key, text);
}
void Vehicle::doOperate(const rt::Ref<rt::Object>& p) { _onOperate(p); }
rt::String Vehicle::getBGAnim() { return rt::String(); }
void Vehicle::_onOperate(const rt::Ref<rt::Object>& p) { mount(p); }
rt::Ref<rt::Object> Vehicle::getStation() {
  if (!station) station = rt::make<rt::Object>();
  return station;
}

}  // namespace mining::world::vehicle
