#pragma once
// The cargo window of a vehicle: the player's inventory on the left, the
// vehicle's cargo on the right with its load against the vehicle's
// capacity. The toggle reaches the storehouse the vehicle can unload into (a
// main storehouse near where it stands, or the main storehouse of its orbit's
// station); without one a "manage_items" button closes the window and opens
// the player's inventory window, whose "vehicle" button brings a new cargo
// window back. The "equipment" key closes it and opens the vehicle's
// equipment window.
//
// Built with rt::create: construct(player, vehicle, layer). The storehouse
// reach is decided once, when the window is built.

#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/Anon.hpp"

namespace mining::ui {

class VehicleInventory : public ToggleTransferInventory {
 public:
  RT_CLASS(VehicleInventory)

  VehicleInventory() = default;
  explicit VehicleInventory(rt::EmptyTag) {}

  void construct(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle,
                 const rt::Ref<rt::Object>& layer);

  rt::Ref<world::vehicle::Vehicle> vehicle;
  // The "manage_items" button when no storehouse is in reach, else null.
  rt::Ref<TextButton> manage;

  void release(const rt::Ref<rt::Event>& event) override;
  // The manage-items button: close, then open the player's inventory window.
  void showInventory();
  void _showInventory();
  // A new cargo window for the same player and vehicle (the reach decided again).
  void showThis();

  // The storehouse the vehicle can unload into: {area, storehouse}, or null.
  // Near: the vehicle's area's main storehouse, when the vehicle may be left
  // where it is, stands on something (the cell under its tile has a front or
  // back layer) and is less than 100 tiles to the side and 24 tiles above or
  // below it. Else, in an orbit area A, the main storehouse of the already
  // registered area "A.station".
  static rt::Ref<rt::Anon> getStorehouse(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);
};

}  // namespace mining::ui
