#pragma once
// A vehicle in the world: its definition, its health, its own stats (ticked
// once a second) and where its remote drone is.

#include "mining/Stats.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/ILabelled.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/IntMap.hpp"

namespace mining::world::vehicle {

class Vehicle : public RideableObject, public ILabelled, public structure::IFuelable {
 public:
  explicit Vehicle(rt::Ref<VehicleInfo> vinfo);
  explicit Vehicle(rt::EmptyTag) : RideableObject(rt::EmptyTag{}) {}

  rt::Ref<VehicleInfo> vinfo;
  // (Its health is the world object's `health`, which "change_health" and
  // the health bars follow.)
  rt::Ref<mining::Stats> stats;
  // The vehicle's own storage.
  rt::Ref<mining::item::Inventory> inventory;

  rt::Ref<rt::Object> droneArea;
  double droneX = 0;
  double droneY = 0;
  rt::Ref<rt::Object> dronePrevArea;
  double dronePrevX = 0;
  double dronePrevY = 0;

  // Puts `player` at the dismount position: beside the vehicle, in its area.
  void dismountPos(const rt::Ref<rt::Object>& player);
  // Once a second.
  void handleSecond();

  rt::Dynamic getBaseInventory() override;
  // A vehicle goes into its area's record unless a player rides it: in a
  // save file (numbers not written) only the local player riding it keeps
  // it out, in a network transfer any rider does.
  bool canSave() override;

  // ---- rider and own record (used by the player record) ----
  // The player seated in the vehicle, or null.
  rt::Ref<rt::Object> player;
  // Seats `p`: a different current rider is taken off first (its vehicle
  // set to null), then the player's vehicle becomes this one (the player's
  // setter takes its lock and announces "mount") and `player` is `p`.
  void setPlayer(const rt::Ref<rt::Object>& p);
  // The vehicle's own record after its definition id: u16 health (clamped
  // to 0..65535), then its stats record. `flag` is the with-state flag of
  // the records it embeds.
  void writeInner(const rt::Ref<rt::io::Output>& out, bool flag = true);
  void readInner(const rt::Ref<rt::io::Input>& in, int32_t version);

  // ---- what the player's moves, mounts and jumps use of a vehicle ----
  // The interstellar jump ability: the definition's "canJump" is "true"; a
  // spaceship ("spaceship" is "true") can unless it says "false".
  bool canJump();
  // Puts the rider back into the world where the vehicle stands (its camera
  // follows), clears the rider's `vehicle` (which dispatches "mount" on it)
  // and forgets the rider. `flag` is the forced dismount of a region clear.
  void doDismount(bool flag = false);
  // The rider leaves as with doDismount, but the camera and the rider's
  // sprite are left alone (a save takes the rider off before writing).
  void fakeDismount();
  // Re-applies the vehicle's facing to its sprite.
  void onFlip() override;
  // The vehicle's station sprite, built once and kept.
  rt::Ref<rt::Object> getStation();
  rt::Ref<rt::Object> station;
  // The vehicle's equipment slots (their effects are torn down and set up
  // again around a teleport into another area); null when it has none.
  rt::Ref<mining::item::EquipmentSlots> equipment;

  // ---- what a rider's item operations and the cancel key use ----
  // The inventory a rider works on while mounted: the rider's own inventory
  // and the vehicle's cargo seen as one (rider first). Rebuilt by
  // `setPlayer`; only the cargo while nobody rides.
  rt::Ref<mining::item::CompoundInventory> fullInventory;
  // Rebuilds `fullInventory` for the current rider.
  void updateFullInventory();
  // Whether the definition has an event script called `name` (the cancel
  // key falls back to the options window without one).
  bool hasEvent(const rt::String& name);

  // ---- what a rider's hotkeys use: fuel ----
  // The fuel held, 0 up to the definition's capacity.
  int32_t fuel = 0;
  static inline const rt::Atom CHANGE_FUEL{"change_fuel"};
  // Adds fuel, never above the capacity; a change dispatches "change_fuel"
  // and "update_fuel" (an IntEvent with the change, as fuel holders do).
  void addFuel(int32_t amount) override;
  // Fuel over the definition's capacity, 0 to 1; 0 without a capacity.
  double getFuelPercent() override;
  // Plays the definition's "fuel_sfx" sound (else "fuel") at the vehicle.
  void playFuelSFX() override;
  // The fuel holder face, through which the fuel windows and rows fill it:
  // the fuel held (all usable), the capacity, burning (never below 0),
  // the fuel name; a vehicle places nothing and works at full speed.
  int32_t getFuel() override { return fuel; }
  int32_t getUsableFuel() override { return fuel; }
  int32_t getMaxFuel() override;
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) override;
  rt::String getFuelName() override { return fuelName; }
  double getMultiplier() override { return 1; }
  rt::EventDispatcher* fuelDispatcher() override { return this; }
  // Whether the vehicle burns fuel: "useBatteries" is "false", or the
  // definition has "fuel" or "recipe" child elements.
  bool burnsFuel();

  // ---- the name players give it ----
  // The name text: comma-separated parameters (such as "m", a modifier
  // item), "&", then the shown name; null while it has none. Interim: kept
  // in memory only (not in the vehicle's record yet).
  rt::String name;
  // The shown part of the name: what follows its first "&" (the whole name
  // when it has no "&"); null when there is no name or nothing follows.
  rt::String getName() override;
  // Stores the name and dispatches "change_label".
  void set_name(const rt::String& text);
  // Whether the definition's "includeName" is "true".
  bool hasName();
  // The label face of signs and storehouses: the whole name text; a
  // different text is stored as with set_name.
  rt::String getLabel() override;
  void setLabel(const rt::String& text) override;

  // ---- what the vehicle panel and equipment window read ----
  // The key (section "common") of the vehicle's fuel: the definition's
  // "fuelName", else "power".
  rt::String fuelName;
  // Mining power: the definition's "mine_power" (0 without).
  int32_t mine_power = 0;
  // What gives the vehicle its flight height and diving depth: a Pair of
  // item id and number, or none. Interim: nothing sets them but tests and
  // equipment scripts.
  rt::Ref<orvex::common::mutables::Mutable> flight_height;
  rt::Ref<orvex::common::mutables::Mutable> max_depth;
  // The rider (the player seated in it), or null.
  rt::Ref<rt::Object> getOwner() override;

  // ---- what the vehicle HUD uses ----
  // The HUD shown while a player rides it, kept across mounts of the same
  // rider; null until the first `showGUI`.
  rt::Ref<rt::Object> gui;
  // Abilities granted by equipped items, by hotkey slot (0 to 7); null
  // while none. Interim: filled by whoever equips (nothing yet does).
  rt::Ref<rt::IntMap<rt::Ref<Ability>>> abilities;
  // Makes the rider's HUD current: a kept HUD of another player is
  // destroyed and dropped, a missing one is made for the rider; then its
  // `init` runs. Nothing without a rider.
  void showGUI();
  // Takes the kept HUD down (dismounting does).
  void hideGUI();
  // The ability of hotkey slot i: an equipped one first, else the
  // definition's; null when neither.
  rt::Ref<Ability> getAbility(int32_t i);
  // The attack engine of the mounted vehicle, or null.
  rt::Ref<rt::Object> getRenderer();

  // ---- what the HUD's equipment buttons, projectile displays and load
  // display use (the equippable face) ----
  // The cargo inventory.
  rt::Dynamic getInventory();
  // The equipment slots, null without.
  rt::Dynamic getEquipment();
  // The weight of the cargo, as an Int.
  rt::Dynamic getWeight() override;

  // ---- what the cargo window uses ----
  // The title a player sees: the shown part of the name players gave it,
  // else the definition's name.
  rt::Ref<rt::Object> getTitle(const rt::Ref<rt::Object>& player);
  // The weight the cargo adds to what the vehicle carries.
  int32_t getAddWeight(const rt::Ref<rt::Object>& player);
  // Whether the rider may leave the vehicle where it stands. Interim: always.
  bool canDismount();
  // Opens the cargo window for the player on the UI layer's level 2 (a
  // drone opens the player's inventory window instead).
  void manageInventory(const rt::Ref<rt::Object>& player);
  // Opens the vehicle's equipment window for the player (null: the rider)
  // on the window container's level 2: the vehicle itself is the
  // equippable for its rider, a VEquip for anyone else. Nothing opens
  // without a player and a rider, or without a running application. While a
  // test has set `equipmentCalls`, the player asked for is appended to it.
  void manageEquipment(const rt::Ref<rt::Object>& player);
  static rt::Ref<rt::Array<rt::Ref<rt::Object>>> equipmentCalls;

  RT_CLASS(Vehicle)
};

}  // namespace mining::world::vehicle
