#pragma once
// A vehicle in the world: its definition, its health, its own stats (ticked
// once a second) and where its remote drone is.

#include "mining/Stats.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/VehicleInfo.hpp"

namespace mining::world {

class Vehicle : public RideableObject {
 public:
  explicit Vehicle(rt::Ref<VehicleInfo> vinfo);
  explicit Vehicle(rt::EmptyTag) : RideableObject(rt::EmptyTag{}) {}

  rt::Ref<VehicleInfo> vinfo;
  int32_t health = 0;
  rt::Ref<mining::Stats> stats;
  // The vehicle's own storage.
  rt::Ref<mining::item::Inventory> inventory;

  rt::Ref<rt::Object> droneArea;
  double droneX = 0;
  double droneY = 0;
  rt::Ref<rt::Object> dronePrevArea;
  double dronePrevX = 0;
  double dronePrevY = 0;

  // Puts `player` at the dismount position: beside the vehicle, in its area.
  void dismountPos(const rt::Ref<rt::Object>& player);
  // Once a second.
  void handleSecond();

  rt::Dynamic getBaseInventory() override;
  // A vehicle goes into its area's record unless a player rides it: in a
  // save file (numbers not written) only the local player riding it keeps
  // it out, in a network transfer any rider does.
  bool canSave() override;

  RT_CLASS(Vehicle)
};

}  // namespace mining::world
