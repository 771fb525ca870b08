#pragma once
// A vehicle with an air store of its own (a submarine, a tank): it holds up
// to `maxAir` and dispatches "change_oxygen" on every set, as the player does.

#include "mining/world/IOxygen.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

namespace minetest {

class AirVehicle : public mining::world::vehicle::Vehicle, public mining::world::IOxygen {
 public:
  RT_CLASS(AirVehicle)
  AirVehicle(const rt::Ref<mining::world::vehicle::VehicleInfo>& info, double maxAir) : Vehicle(info), maxAir(maxAir) {}
  explicit AirVehicle(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}
  double maxAir = 0;
  double air = 0;
  double getOxygen() override { return air; }
  double getMaxOxygen() override { return maxAir; }
  double getOxygenPercent() override { return maxAir > 0 ? air / maxAir : 0; }
  void setOxygen(double v) override;
};

}  // namespace minetest
