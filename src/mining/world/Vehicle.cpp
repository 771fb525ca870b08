/*
 * Builds a vehicle from its definition and gives it stats and storage of its own. The stats
 * advance only through handleSecond, which something outside the vehicle has to call, and canSave
 * depends on the area's writing mode at the moment of the call.
 */
#include "mining/world/Vehicle.hpp"

#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

Vehicle::Vehicle(rt::Ref<VehicleInfo> vi)
    : vinfo(std::move(vi)), stats(rt::make<mining::Stats>()), inventory(rt::make<mining::item::Inventory>()) {
  info = vinfo;
  // Health starts at the definition's value; without a definition it stays at 0.
  if (vinfo) health = vinfo->health;
}

void Vehicle::dismountPos(const rt::Ref<rt::Object>& player) {
  rt::Ref<BaseObject> p = rt::cast<BaseObject>(player);
  // Nothing has been changed yet when a player that yields no BaseObject ends here.
  if (!p) rt::throwNullReference();
  // Until the vehicle's own rules exist the rider steps off where the vehicle stands.
  p->area = area;
  p->setPosition(xPos, yTile, false);
}

void Vehicle::handleSecond() { stats->handleSecond(); }

rt::Dynamic Vehicle::getBaseInventory() { return inventory ? rt::Dynamic(inventory) : rt::Dynamic(); }

// With numbers written isPlayer gets false, without them true, which narrows the test to the local
// player.
bool Vehicle::canSave() { return !isPlayer(!Area::__WRITE_IDS); }

RT_REGISTER(Vehicle, "com.tamsinvoll.mining.world.Vehicle", RideableObject)
void Vehicle::__reflect(rt::ClassBuilder<Vehicle>& b) {
  b.ctor<rt::Ref<VehicleInfo>>()
      .field("vinfo", &Vehicle::vinfo)
      .field("health", &Vehicle::health)
      .field("stats", &Vehicle::stats)
      .field("inventory", &Vehicle::inventory)
      .field("droneArea", &Vehicle::droneArea)
      .field("droneX", &Vehicle::droneX)
      .field("droneY", &Vehicle::droneY)
      .field("dronePrevArea", &Vehicle::dronePrevArea)
      .field("dronePrevX", &Vehicle::dronePrevX)
      .field("dronePrevY", &Vehicle::dronePrevY)
      .method("dismountPos", &Vehicle::dismountPos)
      .method("handleSecond", &Vehicle::handleSecond);
}

}  // namespace mining::world
