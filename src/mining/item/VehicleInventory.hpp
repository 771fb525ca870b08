#pragma once
// The vehicle inventory window's lookups.
// Interim: only the storehouse lookup the areas use; the window comes later.

#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class VehicleInventory : public rt::Object {
 public:
  RT_CLASS(VehicleInventory)

  // A storehouse for `vehicle`: the main storehouse of the vehicle's area,
  // else one of a station area of its orbit (not reachable yet: stations
  // come with the orbit code). A record {storehouse, area}, or null.
  static rt::Ref<rt::Anon> getStorehouse(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);

 private:
  VehicleInventory() = default;
};

}  // namespace mining::item
