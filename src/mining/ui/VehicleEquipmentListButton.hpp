#pragma once
// The battery button of a vehicle's equipment window: the "battery" item's
// icon and the "vehicle"/"battery" text on the default button look. A click
// charges the vehicle (the window's addBatteries); hovering clears the
// window's details pane. The window is held weakly.

#include "controls/Button.hpp"
#include "mining/item/Iconable.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_VehicleEquipment {

class ListButton : public controls::Button, public item::Iconable {
 public:
  RT_CLASS(ListButton)

  ListButton(const rt::Ref<VehicleEquipment>& handler, double x, double y, double height);
  explicit ListButton(rt::EmptyTag) {}

  rt::Ref<VehicleEquipment> get_handler() const { return handler_.lock(); }

  void onHover(bool over) override;
  bool onClick() override;

  rt::Dynamic createIcon() override;
  rt::Dynamic getName() override;
  rt::Dynamic getElement() override;

 private:
  rt::WeakRef<VehicleEquipment> handler_;
};

}  // namespace mining::ui::_VehicleEquipment
