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

}  // namespace mining::world::vehicle
