#pragma once
// The equipment window of a vehicle: the vehicle's slot rows, then a rename
// row (definition "allowRename" "true", or "includeName" "true" unless
// "allowRename" is "false"), the definition's "listItem" rows, one repair row
// per repair item, and either one battery row (a fuel capacity above 0,
// "useBatteries" not "false", no "fuel" or "recipe" children) or the fuel
// recipe rows. Its info column is a VehiclePanel with a button below that
// switches to the rider's own equipment window.
//
// `inventory` is where fuel, batteries and repairs take their materials:
// the vehicle's full inventory when the equippable is the vehicle itself,
// else the managing player's storehouse inventory.
//
// Charging from batteries (`addBatteries`): battery items are definitions
// whose "storage" is "power" and whose "durability" is the charge of a full
// battery (value = charge used). The vehicle's own cargo is searched first,
// then the rider's inventory, over a snapshot of each inventory's stacks;
// each group (same value and name) gives up to the batteries the free
// capacity can use: they are taken out, and put back empty, except that the
// last of them keeps the charge that did not fit. Charge and batteries are
// conserved exactly; an inventory that refuses the used batteries back keeps
// that group as it was and gives no charge; a full vehicle takes nothing. With nothing added the
// rider is warned ("warning"/"power").
//
// Renaming keeps the name's parameter part (before its first "&") and
// replaces only the shown part; a name without "&" gets the "&" first, so
// typed text never becomes item parameters. An empty text changes nothing.

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/EquipmentWindow.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::world::vehicle {
class Vehicle;
}

namespace mining::ui {

class VehicleEquipment : public EquipmentWindow {
 public:
  RT_CLASS(VehicleEquipment)

  // (vehicle, equippable: the vehicle for its rider, else a VEquip,
  // container the window opens in).
  VehicleEquipment(const rt::Ref<world::vehicle::Vehicle>& vehicle, const rt::Ref<rt::Object>& equippable,
                   const rt::Ref<rt::Object>& layer);

  static constexpr double ROW_WIDTH = 80;

  rt::Ref<world::vehicle::Vehicle> vehicle;
  rt::Ref<item::BaseInventory> inventory;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void addInfo(double x) override;
  void _showInventory() override;

  void change_label(const rt::Ref<rt::Event>& event);
  void rename();
  void renameVehicle(const rt::String& text);
  void showEquipment();
  void _showEquipment();
  static bool filterBattery(const rt::Ref<item::ItemInfo>& definition);
  // True when charge was added.
  bool addBatteries();

  // The name text a rename to `text` gives a vehicle named `current`
  // (null for an empty text: no rename).
  static rt::String renamed(const rt::String& current, const rt::String& text);
  // The row renderer of the fuel recipe rows, null with a battery row.
  rt::Ref<rt::Object> fuelRenderer;

 private:
  rt::Subscription label_;
  // The fuel rows' handler (the rows hold it weakly).
  rt::Ref<rt::Object> fuelHandler_;
  void addRows();
  // The managing player (the equippable's owner), or null.
  rt::Ref<rt::Object> owner();
};

}  // namespace mining::ui
