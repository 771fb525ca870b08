#pragma once
// The rename row of a vehicle's equipment window: one "actions"/"rename"
// button (80 wide, one default-font line high) that opens the window's
// rename prompt. The window is held weakly.

#include "mining/ui/VehicleEquipment.hpp"
#include "mining/ui/VehicleEquipmentRowRenderer.hpp"

namespace mining::ui::_VehicleEquipment {

class RenameRenderer : public VehicleEquipmentRowRenderer {
 public:
  RT_CLASS(RenameRenderer)

  explicit RenameRenderer(const rt::Ref<VehicleEquipment>& handler) : VehicleEquipmentRowRenderer(handler) {}
  RenameRenderer() = default;

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
};

}  // namespace mining::ui::_VehicleEquipment
