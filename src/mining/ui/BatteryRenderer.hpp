#pragma once
// The battery row of a vehicle's equipment window: one button (80 wide, one
// default-font line high) with the "battery" item's icon and the
// "vehicle"/"battery" text; clicking charges the vehicle from battery items
// (VehicleEquipment.addBatteries). The window is held weakly.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class VehicleEquipment;

class BatteryRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(BatteryRenderer)

  explicit BatteryRenderer(const rt::Ref<VehicleEquipment>& handler);
  BatteryRenderer() = default;

  rt::Ref<VehicleEquipment> get_handler() const { return handler_.lock(); }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<VehicleEquipment> handler_;
};

}  // namespace mining::ui
