#include "mining/world/vehicle/Vehicle.hpp"

#include <algorithm>

#include "mining/Player.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/ui/VehicleGUI.hpp"
#include "mining/world/Area.hpp"
#include "mining/structure/IFuelable.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Std.hpp"

namespace mining::world::vehicle {

Vehicle::Vehicle(rt::Ref<VehicleInfo> vi)
    : vinfo(std::move(vi)), stats(rt::make<mining::Stats>()), inventory(rt::make<mining::item::Inventory>()) {
  info = vinfo;
  if (vinfo) health = vinfo->health;
  flight_height = rt::make<orvex::common::mutables::Mutable>();
  max_depth = rt::make<orvex::common::mutables::Mutable>();
  rt::Ref<orvexfl::IXml> xml = vinfo ? vinfo->xml : nullptr;
  fuelName = xml ? xml->get(rt::String("fuelName")) : rt::String();
  if (fuelName.isNull() || fuelName.length() == 0) fuelName = rt::String("power");
  if (xml) {
    const rt::String mine = xml->get(rt::String("mine_power"));
    if (!mine.isNull()) mine_power = rt::parseInt(mine.view()).value_or(0);
  }
  updateFullInventory();
}

void Vehicle::dismountPos(const rt::Ref<rt::Object>& player) {
  rt::Ref<BaseObject> p = rt::cast<BaseObject>(player);
  if (!p) rt::throwNullReference();
  // Until the vehicle's own rules exist the rider steps off where the vehicle stands.
  p->area = area;
  p->setPosition(xPos, yTile, false);
}

void Vehicle::handleSecond() { stats->handleSecond(); }

rt::Dynamic Vehicle::getInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

rt::Dynamic Vehicle::getEquipment() { return equipment ? rt::Dynamic(equipment) : rt::Dynamic(); }

rt::Dynamic Vehicle::getWeight() { return rt::Dynamic(inventory ? inventory->weight : 0); }

rt::Dynamic Vehicle::getBaseInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

bool Vehicle::canSave() { return !isPlayer(!Area::__WRITE_IDS); }

void Vehicle::setPlayer(const rt::Ref<rt::Object>& p) {
  // A game's player is told directly; any other rider (an exit's player
  // kind) through its "vehicle" by name, as the exits reach it.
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

void Vehicle::writeInner(const rt::Ref<rt::io::Output>& out, bool) {
  if (!out) rt::throwNullReference();
  out->writeUInt16(std::clamp<int32_t>(health, 0, 0xFFFF));
  stats->write(out);
}

void Vehicle::readInner(const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (!in) rt::throwNullReference();
  health = in->readUInt16();
  stats->read(in, version);
}

// ---- what the player's moves, mounts and jumps use of a vehicle ----

bool Vehicle::canJump() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return false;
  const rt::String jump = xml->get(rt::String("canJump"));
  if (xml->get(rt::String("spaceship")) == rt::String("true")) return jump != rt::String("false");
  return jump == rt::String("true");
}

namespace {

// Takes the rider off: into the vehicle's place and area, no vehicle; the
// rider, or null when nobody rode.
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
  hideGUI();
  if (auto r = rt::as<renderer::PlayerObjectRenderer>(p->renderer)) r->updateScroll();
}

void Vehicle::fakeDismount() { takeRiderOff(*this); }

void Vehicle::onFlip() { AttackableObject::onFlip(); }

rt::Ref<rt::Object> Vehicle::getStation() {
  if (!station) station = rt::make<rt::Object>();
  return station;
}

rt::String Vehicle::getLabel() { return name; }

void Vehicle::setLabel(const rt::String& text) {
  if (text == name) return;
  set_name(text);
}

rt::String Vehicle::getName() {
  if (name.isNull()) return rt::String();
  const std::string_view v = name.view();
  const size_t amp = v.find('&');
  if (amp == std::string_view::npos) return name;
  if (amp + 1 >= v.size()) return rt::String();
  return rt::String(v.substr(amp + 1));
}

void Vehicle::set_name(const rt::String& text) {
  name = text;
  dispatchEvent(rt::make<rt::Event>(CHANGE_LABEL));
}

bool Vehicle::hasName() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  return xml && xml->get(rt::String("includeName")) == rt::String("true");
}

rt::Ref<rt::Object> Vehicle::getOwner() { return player; }

RT_REGISTER(Vehicle, "com.tamsinvoll.mining.world.vehicle.Vehicle", RideableObject)
void Vehicle::__reflect(rt::ClassBuilder<Vehicle>& b) {
  b.ctor<rt::Ref<VehicleInfo>>()
      .implements(ILabelled::__staticClass())
      .implements(structure::IFuelable::__staticClass())
      .property("label", &Vehicle::getLabel, &Vehicle::setLabel)
      .method("getLabel", &Vehicle::getLabel)
      .method("setLabel", &Vehicle::setLabel)
      .field("name", &Vehicle::name)
      .method("getName", &Vehicle::getName)
      .method("set_name", &Vehicle::set_name)
      .method("hasName", &Vehicle::hasName)
      .method("getOwner", &Vehicle::getOwner)
      .field("fuelName", &Vehicle::fuelName)
      .field("mine_power", &Vehicle::mine_power)
      .field("flight_height", &Vehicle::flight_height)
      .field("max_depth", &Vehicle::max_depth)
      .field("vinfo", &Vehicle::vinfo)
      .method("fakeDismount", &Vehicle::fakeDismount)
      .field("health", static_cast<int32_t Vehicle::*>(&Vehicle::health))
      .field("stats", &Vehicle::stats)
      .field("inventory", &Vehicle::inventory)
      .field("droneArea", &Vehicle::droneArea)
      .field("droneX", &Vehicle::droneX)
      .field("droneY", &Vehicle::droneY)
      .field("dronePrevArea", &Vehicle::dronePrevArea)
      .field("dronePrevX", &Vehicle::dronePrevX)
      .field("dronePrevY", &Vehicle::dronePrevY)
      .method("dismountPos", &Vehicle::dismountPos)
      .method("handleSecond", &Vehicle::handleSecond)
      .field("player", &Vehicle::player)
      .method("setPlayer", &Vehicle::setPlayer)
      .method("writeInner", &Vehicle::writeInner, rt::opt(true))
      .method("readInner", &Vehicle::readInner)
      .method("canJump", &Vehicle::canJump)
      .method("doDismount", &Vehicle::doDismount, rt::opt(false))
      .method("getStation", &Vehicle::getStation)
      .field("station", &Vehicle::station)
      .field("equipment", &Vehicle::equipment)
      .field("fullInventory", &Vehicle::fullInventory)
      .method("updateFullInventory", &Vehicle::updateFullInventory)
      .method("hasEvent", &Vehicle::hasEvent)
      .method("getTitle", &Vehicle::getTitle)
      .method("getAddWeight", &Vehicle::getAddWeight)
      .method("canDismount", &Vehicle::canDismount)
      .method("manageInventory", &Vehicle::manageInventory)
      .method("manageEquipment", &Vehicle::manageEquipment)
      .staticField("equipmentCalls", &Vehicle::equipmentCalls);
  // What a rider's hotkeys use: fuel.
  b.field("fuel", &Vehicle::fuel);
  b.method("addFuel", &Vehicle::addFuel);
  b.method("getFuelPercent", &Vehicle::getFuelPercent);
  b.method("playFuelSFX", &Vehicle::playFuelSFX);
  b.method("burnsFuel", &Vehicle::burnsFuel);
  b.method("getFuel", &Vehicle::getFuel)
      .method("getUsableFuel", &Vehicle::getUsableFuel)
      .method("getMaxFuel", &Vehicle::getMaxFuel)
      .method("useFuel", &Vehicle::useFuel, rt::opt(1))
      .method("spawnVehicle", &Vehicle::spawnVehicle)
      .method("getFuelName", &Vehicle::getFuelName)
      .method("getMultiplier", &Vehicle::getMultiplier);
  // What the vehicle HUD uses.
  b.field("gui", &Vehicle::gui)
      .field("abilities", &Vehicle::abilities)
      .method("showGUI", &Vehicle::showGUI)
      .method("hideGUI", &Vehicle::hideGUI)
      .method("getAbility", &Vehicle::getAbility)
      .method("getRenderer", &Vehicle::getRenderer);
  // The equippable face and the cargo weight.
  b.method("getInventory", &Vehicle::getInventory)
      .method("getEquipment", &Vehicle::getEquipment)
      .method("getWeight", &Vehicle::getWeight);
}

// ---- what the vehicle HUD uses ----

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

void Vehicle::hideGUI() {
  if (rt::Ref<ui::VehicleGUI> kept = rt::as<ui::VehicleGUI>(gui)) kept->destroy();
}

rt::Ref<Ability> Vehicle::getAbility(int32_t i) {
  if (abilities)
    if (const rt::Ref<Ability>* a = abilities->find(i); a && *a) return *a;
  if (vinfo && vinfo->abilities)
    if (const rt::Ref<rt::Object>* a = vinfo->abilities->find(i)) return rt::as<Ability>(*a);
  return nullptr;
}

rt::Ref<rt::Object> Vehicle::getRenderer() { return rt::as<world::vehicle::VehicleRenderer>(renderer); }

// ---- what a rider's item operations and the cancel key use ----

void Vehicle::updateFullInventory() {
  if (fullInventory) fullInventory->destroy();
  auto members = rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>();
  if (rt::Ref<Player> p = rt::as<Player>(player); p && p->inventory) members->push(p->inventory);
  if (inventory) members->push(inventory);
  fullInventory = rt::make<mining::item::CompoundInventory>(members);
}

bool Vehicle::hasEvent(const rt::String& name) {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return false;
  const rt::Dynamic it = xml->elementsNamed(name);
  return !it.isNull() && orvex::common::iteratorHasNext(it);
}

// ---- what a rider's hotkeys use: fuel ----

void Vehicle::addFuel(int32_t amount) {
  const int32_t capacity = vinfo ? vinfo->fuel : 0;
  const int64_t total = static_cast<int64_t>(fuel) + amount;
  const int32_t before = fuel;
  fuel = static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::max(capacity, 0)));
  if (fuel != before) {
    dispatchEvent(rt::make<rt::Event>(CHANGE_FUEL));
    dispatchEvent(rt::make<orvexfl::events::IntEvent>(structure::IFuelable::UPDATE_FUEL, fuel - before));
  }
}

int32_t Vehicle::getMaxFuel() { return vinfo ? vinfo->fuel : 0; }

void Vehicle::useFuel(int32_t amount) {
  if (amount > 0) addFuel(-std::min(amount, fuel));
}

bool Vehicle::spawnVehicle(const rt::Ref<item::Recipe>&) { return false; }

double Vehicle::getFuelPercent() {
  const int32_t capacity = vinfo ? vinfo->fuel : 0;
  if (capacity <= 0) return 0;
  return std::clamp(static_cast<double>(fuel) / capacity, 0.0, 1.0);
}

void Vehicle::playFuelSFX() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  rt::String name = xml ? xml->get(rt::String("fuel_sfx")) : rt::String();
  if (name.isNull()) name = rt::String("fuel");
  playSound(name, false);
}

bool Vehicle::burnsFuel() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return false;
  const rt::String batteries = xml->get(rt::String("useBatteries"));
  if (batteries == rt::String("false")) return true;
  return hasEvent(rt::String("fuel")) || hasEvent(rt::String("recipe"));
}

}  // namespace mining::world::vehicle
