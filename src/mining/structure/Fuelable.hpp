#pragma once
// A structure with a stock of fuel: the base of smelters, kitchens and power
// plants. Players refuel it by putting fuel items in (the add-item hooks:
// an item is fuel here when one of the station's fuel recipes takes it as
// its first requirement) or through its fuel window; processing and the
// power plant burn the stock.
//
// Definition attributes: "maxFuel" (the capacity, a lenient integer; else
// the capacity the kind passes, 100 by default), "fuelName" (the fuel's
// display name in the windows), "fuel_sfx" (the refuel sound, else the
// definition's sound of the key "fuel").
//
// Every change of the stock dispatches "update_fuel" with the change. Its
// sprite plays the definition's "on" state while it has fuel and "off"
// while it has none (or uses power and has none).
//
// Record: the structure payload, then the stock as u24 (from save version
// 35 on; older saves kept it in the processing queue's record, which the
// smelter reads). The capacity is the definition's and is not saved: a
// stock above it stays until it is burned.

#include <cstdint>

#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::structure {

class Fuelable : public Structure, public IFuelable {
 public:
  RT_CLASS(Fuelable)
  Fuelable() = default;
  Fuelable(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos, int32_t defaultMax = DEFAULT_MAX_FUEL);
  explicit Fuelable(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos, int32_t defaultMax = DEFAULT_MAX_FUEL);

  // ---- fields, in declaration order ----
  // Fuel units held, 0 to max_fuel in normal use.
  int32_t fuel = 0;
  // The capacity, from the definition; not saved.
  int32_t max_fuel = DEFAULT_MAX_FUEL;

  static constexpr int32_t DEFAULT_MAX_FUEL = 100;
  // The largest stock the record holds (u24).
  static constexpr int32_t MAX_STOCK = 0xFFFFFF;
  // The save version from which the record carries the stock.
  static constexpr int32_t FUEL_VERSION = 35;

  // ---- IFuelable ----
  int32_t getFuel() override { return fuel; }
  int32_t getUsableFuel() override { return fuel; }
  int32_t getMaxFuel() override { return max_fuel; }
  // fuel / max_fuel; 0 for a capacity of 0 or less (such a holder works
  // without fuel and its gauge stays empty).
  double getFuelPercent() override;
  void addFuel(int32_t amount) override;
  // Burns `amount` when the stock holds that much; otherwise nothing.
  void useFuel(int32_t amount = 1) override;
  bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) override;
  rt::String getFuelName() override;
  double getMultiplier() override;
  void playFuelSFX() override;
  rt::EventDispatcher* fuelDispatcher() override { return this; }

  bool hasFuel() const { return fuel > 0; }
  bool canAddFuel() const { return fuel < max_fuel; }
  // The fuel units one unit of the item yields here; 0 when it is no fuel
  // for this structure.
  int32_t getFuelForItem(const rt::Ref<item::ItemInfo>& item);

  // ---- virtual operations of the fuel-burning structure, in slot order ----
  // The sprite's animation for the fuel state ("on", "off", falling back to "idle").
  virtual rt::String getAnimation();
  // Brings the sprite in line with getAnimation (only while no one-time
  // animation is playing).
  virtual void updateAnim();

  // ---- Structure ----
  rt::String getIdle() override;
  rt::Ref<platform::display::DisplayObject> getRenderer() override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  void upgradeFrom(const rt::Ref<Structure>& old) override;
  bool canAddItem(const rt::Ref<item::ItemInfo>& item) override;
  void doAddItem(const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value = 0,
                 const rt::String& name = rt::String()) override;
  void write(const rt::Ref<rt::io::Output>& out) override;
  void read(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& extra = rt::Dynamic()) override;

 protected:
  // Sets the stock and announces the change (nothing when it is the same).
  void changeFuel(int32_t value);
};

}  // namespace mining::structure
