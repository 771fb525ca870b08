#pragma once
// What the one-button rows of a vehicle's equipment window (the battery row,
// the rename row) share: the window, held weakly; a row 80 wide and one
// default-font line high; nothing to update once made. Subclasses make the
// button in `create`. It has no class record of its own: each subclass binds
// these members on its record with `reflectOn`, beside the Object base.

#include "controls/ListItemRenderer.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class VehicleEquipmentRowRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  rt::Ref<VehicleEquipment> get_handler() const { return handler_.lock(); }

  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& item) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& item) override;

  // Binds the row renderer's operations and its "handler" on a subclass's
  // class record.
  template <class T>
  static void reflectOn(rt::ClassBuilder<T>& b) {
    b.property("handler", &T::get_handler, nullptr);
    controls::ListItemRenderer::reflectOn(b);
  }

 protected:
  explicit VehicleEquipmentRowRenderer(const rt::Ref<VehicleEquipment>& handler) : handler_(handler) {}
  VehicleEquipmentRowRenderer() = default;

  rt::WeakRef<VehicleEquipment> handler_;
};

}  // namespace mining::ui
