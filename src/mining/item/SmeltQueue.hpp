#pragma once
// The timed processing queue of a station (smelters, kitchens, the placed
// smelting objects): recipes are queued with a count and processed one unit
// at a time (`current`), in the order in which their kinds entered the
// waiting list; each tick adds the owner's speed multiplier times the
// delta as work, burns one fuel unit of the owner every `fuel_speed` units
// of work, and a finished unit goes to the complete list (or runs its
// recipe's "onComplete" script, or spawns the object the recipe makes).
//
// The side flag: true stands for a recipe's created item, false for its
// requirements. The complete list is the created side of a crafting queue
// (`craft` true), the waiting list that of a reverse one.
//
// Events on the queue: "update" (IntEvent: 1 after a unit completed, else
// 0), "progress" (FloatEvent, 0 to 1), "add_items" and "remove_items"
// (SmeltEvent), "clear_current" (ObjectEvent with the dropped recipe). The
// per-tick events ("progress", the unit's "update_percent") are made only
// while someone listens, so a tick with nobody watching allocates nothing.
//
// A tick that owes more fuel than the owner holds burns what is there and
// stops the queue until it is refuelled (the owner has no fuel left then).
//
// Record: the waiting list, the complete list, the current unit (see
// `RecipeList`, `SmeltItem`); saves before version 39 held the units as a
// list with the index of the current one, and before 35 the owner's fuel
// stock after it (returned by `read`).

#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/item/SmeltQueueMapIterator.hpp"
#include "mining/item/SmeltQueueRecipeList.hpp"
#include "mining/structure/IFuelable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class SmeltQueue : public rt::EventDispatcher {
 public:
  RT_CLASS(SmeltQueue)
  SmeltQueue() = default;
  // `fuelable` must implement IFuelable; it is held weakly (it owns the queue).
  SmeltQueue(const rt::Ref<rt::Object>& fuelable, bool craft);
  explicit SmeltQueue(rt::EmptyTag) {}

  // ---- fields, in declaration order ----
  // fuelable: the owner, a property (get_fuelable).
  bool craft = true;
  rt::Ref<_SmeltQueue::RecipeList> queue;
  rt::Ref<SmeltItem> current;
  rt::Ref<_SmeltQueue::RecipeList> complete;

  rt::Ref<rt::Object> get_fuelable() const { return owner_.lock(); }
  // A holder without the fuel interface is refused (null reference).
  void set_fuelable(const rt::Ref<rt::Object>& holder);

  static const rt::Atom UPDATE;
  static const rt::Atom PROGRESS;
  static const rt::Atom CLEAR_CURRENT;
  // Saves from this version on hold the three-part record.
  static constexpr int32_t LISTS_VERSION = 39;
  // Saves before this version hold the owner's fuel after the queue.
  static constexpr int32_t FUEL_VERSION = 35;
  // The uniform source in [0, 1) of `getNextItem`; null: the program's
  // generator (tests script it).
  static rt::Ref<rt::Function> random;

  void clear();
  // Multiplier > 0, fuel (or no capacity), and a current unit with work left.
  bool isSmelting(const rt::Dynamic& multiplier = rt::Dynamic());
  bool isSmeltingAt(double multiplier);
  int32_t getCount(const rt::Ref<Recipe>& recipe, bool side);
  void getNext();
  void onComplete(const rt::Ref<SmeltItem>& item);
  void clearCurrent();
  bool handleTick(double delta);
  void fireProgress();
  void addSmeltItem(const rt::Ref<Recipe>& recipe, int32_t count);
  void clearComplete();
  int32_t removeItems(const rt::Ref<Recipe>& recipe, int32_t amount, bool side);
  rt::Ref<_SmeltQueue::MapIterator> getComplete();
  rt::Ref<_SmeltQueue::MapIterator> getIncomplete();
  rt::Ref<SmeltItem> getCurrent() { return current; }
  void copyFrom(const rt::Ref<SmeltQueue>& other);
  void write(const rt::Ref<rt::io::Output>& out);
  int32_t read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // A random created item among the finished recipes, or null.
  rt::Ref<ItemInfo> getNextItem();

 private:
  structure::IFuelable* owner();
  void dispatchUpdate(int32_t value);
  void dispatchProgress(double value);
  rt::WeakRef<rt::Object> owner_;
};

}  // namespace mining::item
