#pragma once
// The battery row of a vehicle's equipment window: one button (80 wide, one
// default-font line high) with the "battery" item's icon and the
// "vehicle"/"battery" text; clicking charges the vehicle from battery items
// (VehicleEquipment.addBatteries). The window is held weakly.

#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleEquipmentRowRenderer.hpp"

namespace mining::ui {

class BatteryRenderer : public VehicleEquipmentRowRenderer {
 public:
  RT_CLASS(BatteryRenderer)

  explicit BatteryRenderer(const rt::Ref<VehicleEquipment>& handler) : VehicleEquipmentRowRenderer(handler) {}
  BatteryRenderer() = default;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
};

}  // namespace mining::ui
