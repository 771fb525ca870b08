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

void Vehicle::dismount(bool instant) { doDismount(instant); }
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

bool Vehicle::canJump() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return false;
  const rt::String jump = xml->get(rt::String("canJump"));
  if (xml->get(rt::String("spaceship")) == rt::String("true")) return jump != rt::String("false");
  return jump == rt::String("true");
}
bool Vehicle::flyWater() { return false; }
bool Vehicle::isFlying(int32_t, int32_t) { return false; }
bool Vehicle::hitTile(double, const rt::Ref<rt::Function>&, int32_t, int32_t, int32_t) { return false; }
bool Vehicle::hitTileFall(double d, const rt::Ref<rt::Function>& f, int32_t p, int32_t tx, int32_t ty) {
  return hitTile(d, f, p, tx, ty);
}
bool Vehicle::canFly() { return false; }
void Vehicle::changePosition(int32_t x, int32_t top) { RideableObject::changePosition(x, top); }
void Vehicle::onPositionChanged() { RideableObject::onPositionChanged(); }
void Vehicle::moveRenderer(int32_t oldX, int32_t oldY, bool created) {
  RideableObject::moveRenderer(oldX, oldY, created);
}
bool Vehicle::canStandOn(const rt::Ref<tiles::Tile>& t, int32_t tx, int32_t ty) {
  return RideableObject::canStandOn(t, tx, ty);
}
bool Vehicle::hasBackTile(int32_t tx, int32_t ty) { return RideableObject::hasBackTile(tx, ty); }
bool Vehicle::canEnterTile(int32_t tx, int32_t ty) { return RideableObject::canEnterTile(tx, ty); }
bool Vehicle::_checkTile(const rt::Ref<rt::Function>& c, int32_t row, int32_t tx, int32_t ty) {
  return RideableObject::_checkTile(c, row, tx, ty);
}
rt::Ref<platform::geom::Rectangle> Vehicle::getHitbox(bool base) { return RideableObject::getHitbox(base); }
bool Vehicle::enterTileWalk(int32_t tx, int32_t ty) { return canEnterTile(tx, ty - 1); }
bool Vehicle::isUnderwater() { return false; }
bool Vehicle::isAboveFlightHeight(bool, int32_t) { return false; }
bool Vehicle::_isFlying() { return isFlying(xPos, yTile); }
rt::Ref<rt::Object> Vehicle::getTileById(const rt::String& id) {
  if (!tileMap) return nullptr;
  const rt::Ref<rt::Object>* t = tileMap->find(id);
  return t ? *t : nullptr;
}
void Vehicle::runPositionChanged() { onPositionChanged(); }
void Vehicle::onFlip() { RideableObject::onFlip(); }

// ---- Overlap, combat and health ----

bool Vehicle::projectileKillCollect() { return RideableObject::projectileKillCollect(); }
void Vehicle::onDeath(const rt::Dynamic& a, const rt::Ref<Element>& e) { RideableObject::onDeath(a, e); }
int32_t Vehicle::autoHeal(int32_t left) { return RideableObject::autoHeal(left); }
int32_t Vehicle::getDefense(const rt::Ref<Element>& e, bool fromBehind, bool critical, bool flag) {
  return RideableObject::getDefense(e, fromBehind, critical, flag);
}
rt::Ref<Element> Vehicle::getDefenseElement() { return RideableObject::getDefenseElement(); }
int32_t Vehicle::modifyAttack(int32_t damage, const rt::Dynamic& attacker) {
  return RideableObject::modifyAttack(damage, attacker);
}
int32_t Vehicle::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker, const rt::Ref<Element>& e,
                            double direction, bool playSound) {
  return RideableObject::loseHealth(amount, flags, attacker, e, direction, playSound);
}
void Vehicle::knockback(int32_t amount, bool ignoreObjects) { RideableObject::knockback(amount, ignoreObjects); }
bool Vehicle::isBlocking(const rt::Ref<ObjectInfo>& other) { return RideableObject::isBlocking(other); }
bool Vehicle::canCritical() { return RideableObject::canCritical(); }
int32_t Vehicle::attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d,
                             const rt::Dynamic& e) {
  return RideableObject::attackPower(a, b, c, d, e);
}
bool Vehicle::canAttack() { return RideableObject::canAttack(); }
bool Vehicle::projectileCanHurt(const rt::Dynamic& p) { return RideableObject::projectileCanHurt(p); }
bool Vehicle::checkObjectStructure() { return false; }
void Vehicle::_overStructure(const rt::Ref<rt::Object>& s) { overStructure = s; }
rt::Ref<rt::Object> Vehicle::getStructure(int32_t, int32_t, const rt::Dynamic&, const rt::Dynamic&) { return nullptr; }
void Vehicle::overObject(const rt::Ref<rt::Object>& o) { object = o; }
void Vehicle::updateOverlap(int32_t, int32_t) {}
void Vehicle::clearOverlap() {
  if (overObjects) overObjects = rt::make<rt::Array<rt::Ref<rt::Object>>>();
  overStructure = nullptr;
  overEnemies = nullptr;
}
void Vehicle::objectOverlapCheck() { _objectOverlapCheck(xPos, yTile); }
void Vehicle::_objectOverlapCheck(int32_t, int32_t) {}
bool Vehicle::healthRestoringItem(const rt::Ref<rt::Object>&) { return false; }
bool Vehicle::isCollectable(const rt::Ref<rt::Object>&) { return false; }

// ---- Fuel, weight and cargo ----

void Vehicle::updateFuel(int32_t change) {
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_FUEL, change));
}
void Vehicle::addFuel(int32_t amount) {
  const int32_t capacity = vinfo ? vinfo->fuel : 0;
  const int64_t total = static_cast<int64_t>(fuel) + amount;
  const int32_t before = fuel;
  fuel = static_cast<int32_t>(std::clamp<int64_t>(total, 0, std::max(capacity, 0)));
  if (fuel != before) {
    dispatchEvent(rt::make<rt::Event>(CHANGE_FUEL));
    updateFuel(fuel - before);
  }
}
bool Vehicle::canAddFuel() { return fuel < getMaxFuel(); }
int32_t Vehicle::getFuel() { return fuel; }
rt::String Vehicle::getFuelName() { return fuelName; }
double Vehicle::getFuelPercent() {
  const int32_t capacity = getMaxFuel();
  if (capacity <= 0) return 0;
  return std::clamp(static_cast<double>(fuel) / capacity, 0.0, 1.0);
}
int32_t Vehicle::getMaxFuel() { return vinfo ? vinfo->fuel : 0; }
double Vehicle::getMultiplier() { return 1; }
int32_t Vehicle::getUsableFuel() { return fuel; }
bool Vehicle::hasFuel() { return fuel > 0; }
void Vehicle::playFuelSFX() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  rt::String sound = xml ? xml->get(rt::String("fuel_sfx")) : rt::String();
  if (sound.isNull()) sound = rt::String("fuel");
  playSound(sound, false);
}
void Vehicle::refuel() { addFuel(getMaxFuel() - fuel); }
void Vehicle::setFuel(int32_t value) {
  const int32_t v = std::clamp(value, 0, kMaxFuel);
  if (v == fuel) return;
  const int32_t before = fuel;
  fuel = v;
  updateFuel(v - before);
}
void Vehicle::useFuel(int32_t amount) {
  if (amount > 0) addFuel(-std::min(amount, fuel));
}
bool Vehicle::spawnVehicle(const rt::Ref<item::Recipe>&) { return false; }
bool Vehicle::burnsFuel() { return !isPowered(); }
rt::Dynamic Vehicle::getWeight() { return rt::Dynamic(inventory ? inventory->weight : 0); }
bool Vehicle::isOverweight() { return false; }
rt::Dynamic Vehicle::getInventory() { return fullInventory ? rt::Dynamic(fullInventory) : rt::Dynamic(); }
rt::Dynamic Vehicle::getBaseInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }
rt::Dynamic Vehicle::getWatchInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }
void Vehicle::item_added(const rt::Ref<mining::item::ItemEvent>&) {}

// ---- Equipment and abilities ----

rt::Dynamic Vehicle::getEquipment() { return equipment ? rt::Dynamic(equipment) : rt::Dynamic(); }
void Vehicle::changeEquipment(const rt::String&) {}
void Vehicle::changeEqState(const rt::String&) {}
void Vehicle::updateEquipment() {}
bool Vehicle::useEquipment(const rt::Ref<rt::Object>&, const rt::Ref<rt::Object>&) { return true; }
void Vehicle::updateModifier() {}
void Vehicle::setAbility(const rt::Dynamic& ability) {
  rt::Ref<Ability> a = ability.as<Ability>();
  if (!a || a->hotkey < 0) return;
  if (!abilities) abilities = rt::make<rt::IntMap<rt::Ref<Ability>>>();
  abilities->set(a->hotkey, a);
}
void Vehicle::removeAbility(const rt::Dynamic& ability) {
  rt::Ref<Ability> a = ability.as<Ability>();
  if (!a || !abilities) return;
  if (const rt::Ref<Ability>* held = abilities->find(a->hotkey); held && held->get() == a.get())
    abilities->remove(a->hotkey);
}
rt::Ref<Ability> Vehicle::getAbility(int32_t i) {
  if (abilities)
    if (const rt::Ref<Ability>* a = abilities->find(i); a && *a) return *a;
  return vinfo ? vinfo->getAbility(i) : nullptr;
}
rt::Dynamic Vehicle::getAction(const rt::Ref<rt::Object>& p) { return RideableObject::getAction(p); }
rt::Ref<rt::Object> Vehicle::getRenderer() { return rt::as<VehicleRenderer>(renderer); }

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
