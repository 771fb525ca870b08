#pragma once
// The rename row of a vehicle's equipment window: one "actions"/"rename"
// button (80 wide, one default-font line high) that opens the window's
// rename prompt. The window is held weakly.

#include "controls/ListItemRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {
class VehicleEquipment;
}

namespace mining::ui::_VehicleEquipment {

class RenameRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(RenameRenderer)

  explicit RenameRenderer(const rt::Ref<VehicleEquipment>& handler);
  RenameRenderer() = default;

  rt::Ref<VehicleEquipment> get_handler() const { return handler_.lock(); }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& item, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

 private:
  rt::WeakRef<VehicleEquipment> handler_;
};

}  // namespace mining::ui::_VehicleEquipment
