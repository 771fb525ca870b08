#pragma once
// The unit a processing queue is working on: its recipe, the work left in
// work units (`fuel`, counting down to 0 = complete), the fuel units the
// recipe burns (`fuel_cost`) and the work per fuel unit (`fuel_speed`), and
// the fraction of a work unit carried between ticks (`partial`).
//
// The recipe's definition may set "fuel_cost" (default 5) and "fuel_speed"
// (default 25), lenient integers read when the unit is made (also when it
// is read back, so a saved unit keeps only its remaining work). Negative
// values count as 0, and the work of one unit is kept within what its
// record holds (65,535): a larger product lowers the speed (and, past
// 65,535 fuel units, the cost) with a warning, so saving never fails.
//
// It dispatches "update_percent" on itself after every tick that worked on
// it. Record: the recipe id as a string (0xFFFF alone for no unit), then
// the remaining work as u16; the queue writes it.

#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class SmeltItem : public rt::EventDispatcher {
 public:
  RT_CLASS(SmeltItem)
  SmeltItem() = default;
  explicit SmeltItem(const rt::Ref<Recipe>& recipe);
  explicit SmeltItem(rt::EmptyTag) {}

  // ---- fields, in declaration order ----
  rt::Ref<Recipe> recipe;
  int32_t fuel = 0;
  int32_t fuel_cost = 0;
  int32_t fuel_speed = 0;
  double partial = 0;

  static constexpr int32_t DEFAULT_FUEL_COST = 5;
  static constexpr int32_t DEFAULT_FUEL_SPEED = 25;
  // The most work one unit can hold (its record's u16).
  static constexpr int32_t MAX_WORK = 0xFFFF;
  static const rt::Atom UPDATE_PERCENT;

  // The recipe's "fuel_cost" (5 when absent or without definition; a text
  // that is no number gives 0).
  static int32_t getFuelCost(const rt::Ref<Recipe>& recipe);
  // The work per fuel unit: "fuel_speed", 25 when absent.
  static int32_t getFuelSpeed(const rt::Ref<Recipe>& recipe);
  // Total work of a unit: fuel_cost x fuel_speed.
  int32_t totalWork() const { return fuel_cost * fuel_speed; }
  // 1 - fuel / totalWork (1 for a unit without work).
  double progress() const;

  // Reads a unit record: null for the null id (nothing more read) and for a
  // recipe that is not registered (its u16 read and dropped).
  static rt::Ref<SmeltItem> read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // Writes a unit record; null writes the null id alone.
  static void write(const rt::Ref<rt::io::Output>& out, const rt::Ref<SmeltItem>& item);
};

}  // namespace mining::item
