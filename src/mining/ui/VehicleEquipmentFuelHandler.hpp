#pragma once
// The handler of a vehicle's fuel recipe rows: hovering shows the recipe in
// the window's details pane (centred vertically); selecting crafts a recipe
// that makes an item, or burns the ingredients of a fuel recipe into the
// vehicle; after either, every recipe row is refreshed and the recipe shown
// again. The window is held weakly, the row renderer too (the window's list
// owns it).

#include "controls/ItemHandler.hpp"
#include "mining/ui/VehicleEquipment.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_VehicleEquipment {

class FuelHandler : public rt::Object, public controls::ItemHandler {
 public:
  RT_CLASS(FuelHandler)

  FuelHandler(const rt::Ref<VehicleEquipment>& equipment, const rt::String& fuelName);
  FuelHandler() = default;

  rt::Ref<VehicleEquipment> get_equipment() const { return equipment_.lock(); }
  rt::String fuelName;
  rt::Ref<rt::Object> get_renderer() const { return renderer_.lock(); }
  void set_renderer(const rt::Ref<rt::Object>& r) { renderer_ = r; }

  bool isEnabled(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  void onSelect(const rt::Dynamic& recipe) override;
  // After a craft (inventory, recipe, count): the recipe is shown again.
  void onCraft(const rt::Dynamic& inventory, const rt::Dynamic& recipe, const rt::Dynamic& count);
  void fuelAdded(const rt::Dynamic& recipe);

 private:
  rt::WeakRef<VehicleEquipment> equipment_;
  rt::WeakRef<rt::Object> renderer_;
};

}  // namespace mining::ui::_VehicleEquipment
