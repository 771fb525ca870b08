#pragma once
// What holds a stock of fuel and works through it: the fuel-burning
// structures (`Fuelable`: smelters, kitchens, power plants) and the placed
// fuel-burning world objects. The processing queue burns fuel and asks the
// speed through it, the fuel windows and gauges fill and show it.
//
// Implementers are event dispatchers (the interface extends the platform's
// dispatcher face): they dispatch "update_fuel" (`UPDATE_FUEL`, an
// `IntEvent` carrying the change of the stock) on themselves whenever the
// stock changes, and name this class record in `.implements(...)` so that
// `Std.is` answers for it. Scripts reach the operations by name.

#include <cstdint>

#include "runtime/CastCache.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/String.hpp"

namespace mining::item {
class Recipe;
}  // namespace mining::item

namespace mining::structure {

class IFuelable {
 public:
  virtual ~IFuelable() = default;

  // Fuel units held.
  virtual int32_t getFuel() = 0;
  // Fuel units that can be burned now.
  virtual int32_t getUsableFuel() = 0;
  // The capacity; 0 means the holder works without fuel.
  virtual int32_t getMaxFuel() = 0;
  // The fill ratio, 0 to 1.
  virtual double getFuelPercent() = 0;
  // Adds fuel units (cut to the free room).
  virtual void addFuel(int32_t amount) = 0;
  // Burns fuel units.
  virtual void useFuel(int32_t amount = 1) = 0;
  // Places the object a finished recipe makes beside the holder; false when
  // there is nowhere to place it (nothing was made).
  virtual bool spawnVehicle(const rt::Ref<item::Recipe>& recipe) = 0;
  // The display name of the fuel (a text reference), null when none is given.
  virtual rt::String getFuelName() = 0;
  // The processing speed factor; 0 or less stops processing.
  virtual double getMultiplier() = 0;
  // Plays the refuel sound.
  virtual void playFuelSFX() = 0;

  // The dispatcher the holder announces its changes on (the holder itself).
  virtual rt::EventDispatcher* fuelDispatcher() = 0;

  // The interface of any object, or null when it has none.
  static IFuelable* of(const rt::Object* holder) { return rt::CastCache::cast<IFuelable>(const_cast<rt::Object*>(holder)); }
  template <class T>
  static IFuelable* of(const rt::Ref<T>& holder) {
    return of(static_cast<const rt::Object*>(holder.get()));
  }

  // "update_fuel": an `IntEvent` with the change of the stock.
  static const rt::Atom UPDATE_FUEL;

  // What `spawnVehicle` does for a fuel holder of either kind (station or
  // placed object): the crafting window places what `recipe` builds beside
  // `holder` (definition `xml`) for the running game's own player; false when
  // there is nowhere to place it.
  static bool placeRecipeResult(const rt::Ref<rt::Object>& holder, const rt::Dynamic& xml,
                                const rt::Ref<item::Recipe>& recipe);

  // Binds the interface's operations on the table of an implementing class
  // (the class's own members of these names).
  template <class T>
  static void bindOperations(rt::ClassBuilder<T>& b) {
    b.method("getFuel", &T::getFuel)
        .method("getUsableFuel", &T::getUsableFuel)
        .method("getMaxFuel", &T::getMaxFuel)
        .method("getFuelPercent", &T::getFuelPercent)
        .method("addFuel", &T::addFuel)
        .method("useFuel", &T::useFuel, rt::opt(1))
        .method("spawnVehicle", &T::spawnVehicle)
        .method("getFuelName", &T::getFuelName)
        .method("getMultiplier", &T::getMultiplier)
        .method("playFuelSFX", &T::playFuelSFX);
  }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<IFuelable>& b);
};

}  // namespace mining::structure
