#pragma once
// Taking units out of a smelting queue as another game did, the same for a
// smelter structure and a smelter object: `count` units of the recipe from
// the list `side` names (the queue's `removeItems` flag), then the unit in
// progress of that recipe, then the other list, settling the station's fuel
// as it goes. Units taken as finished (`side` equal to the queue's `craft`)
// burn what their work still owed; units taken back refund what they had
// burned. A unit in progress without a fuel speed burns nothing, so it owes
// and refunds nothing (no division by its speed); whole units settle the
// recipe's fuel cost, within 0..INT32_MAX.

#include <algorithm>
#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueue.hpp"

namespace mining::network::event {

class SmeltRemoval {
 public:
  // Whether the unit in progress was among those taken: the caller then
  // clears it as its kind of station does.
  template <class Station>
  static bool remove(Station& station, item::SmeltQueue& queue, const rt::Ref<item::Recipe>& recipe, int32_t count,
                     bool side) {
    const bool asFinished = side == queue.craft;
    int32_t removed = queue.removeItems(recipe, count, side);
    if (removed >= count) return false;
    bool current = false;
    if (rt::Ref<item::SmeltItem> unit = queue.current; unit && unit->recipe.get() == recipe.get()) {
      ++removed;
      current = true;
      if (unit->fuel_speed > 0) {
        const int32_t owed = unitsOwed(unit);
        if (asFinished)
          station.useFuel(owed);
        else
          station.addFuel(std::max(0, unit->fuel_cost - owed));
      }
    }
    if (removed < count) {
      const int32_t more = queue.removeItems(recipe, count - removed, !side);
      if (more > 0) {
        const int32_t cost = times(item::SmeltItem::getFuelCost(recipe), more);
        if (asFinished)
          station.useFuel(cost);
        else
          station.addFuel(cost);
      }
    }
    return current;
  }

  // The fuel units a unit still owes for its remaining work, rounded up; 0
  // without a fuel speed.
  static int32_t unitsOwed(const rt::Ref<item::SmeltItem>& unit) {
    if (unit->fuel_speed <= 0 || unit->fuel <= 0) return 0;
    return static_cast<int32_t>((static_cast<int64_t>(unit->fuel) + unit->fuel_speed - 1) / unit->fuel_speed);
  }

  // cost x n within 0..INT32_MAX.
  static int32_t times(int32_t cost, int32_t n) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(cost) * n, 0, INT32_MAX));
  }
};

}  // namespace mining::network::event
