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

void Vehicle::onFlip() { RideableObject::onFlip(); }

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
