#pragma once
// The queue list of the smelter window: one station's SmeltQueue as rows of
// 92 pixels in one column, seven ordinary rows high. In order: the
// collect-all row (when `collectComplete`), the pending entries, the entry
// in progress (a 13-pixel row with its progress bar, `Progress`) and the
// finished entries. A row's item is a RecipeCount whose `complete` flag
// says what it gives back: true the created items, false the requirements;
// finished rows carry the queue's `craft` setting, pending rows its
// negation.
//
// Selecting a row collects finished runs into the inventory (3 experience a
// run for the local player) or cancels pending runs (their ingredients come
// back, no experience): one run at once for a row of one run, for a recipe
// that creates no item, with Shift held or with counts off; every run with
// Ctrl held; otherwise a count prompt starting at the row's full count. The
// collect-all row empties the finished list into the inventory, one
// notification per (item, value, name) with the summed amount; results keep
// the value and custom name their recipe gives them. Selecting the progress
// row asks to abandon the run in progress, which gives back exactly one
// run's ingredients (the work and fuel spent are lost).
//
// While on the stage the list follows the queue's "update" event and
// rebuilds its rows (keeping the scroll position, clamped, and the
// selection near where it was). The rows and the renderers reach the list
// weakly; the list's window is reached through its parent.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/ScrollList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class BaseInventory;
class Recipe;
class RecipeCount;
class SmeltItem;
class SmeltQueue;
}  // namespace mining::item

namespace mining::ui {

class Progress;
class SmeltWindow;

// The row handler of the queue list's rows: the ItemHandler operations on
// RecipeCount rows (null for the collect-all row) and the progress row's click.
class SmeltItemHandler : public controls::ItemHandler {
 public:
  virtual void onSelectProgress(const rt::Ref<item::SmeltItem>& item) = 0;

  static SmeltItemHandler* of(const rt::Ref<rt::Object>& o) { return dynamic_cast<SmeltItemHandler*>(o.get()); }
  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<SmeltItemHandler>& b);
};

class SmeltList : public controls::ScrollList, public SmeltItemHandler {
 public:
  RT_CLASS(SmeltList)

  // Two-phase: rt::create<SmeltList>(inventory, queue, layer, collectComplete).
  SmeltList() = default;
  void construct(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::SmeltQueue>& queue,
                 const rt::Dynamic& layer, bool collectComplete);

  // ---- fields, in declaration order ----
  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<item::SmeltQueue> queue;
  rt::Ref<Progress> progress;
  bool collectComplete = true;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Rebuilds every row (the queue's "update" listener; the event is not read).
  void rem(const rt::Ref<rt::Event>& event);

  void onSelect(const rt::Dynamic& row) override;
  void onHover(const rt::Dynamic& row) override;
  bool isEnabled(const rt::Dynamic& row) override;
  void onSelectProgress(const rt::Ref<item::SmeltItem>& item) override;

  // Gives back count runs of the row and takes them out of the queue
  // (nothing for count < 1 or above what the queue holds).
  void collect(const rt::Ref<item::RecipeCount>& row, int32_t count);
  // Abandons the run in progress when `item` is still the current entry.
  void collectCurrent(const rt::Ref<item::SmeltItem>& item);
  // Empties the finished list into the inventory (the collect-all row).
  void collectAll();

  // The window the list stands on (its parent), or null.
  rt::Ref<SmeltWindow> window() const;

  static constexpr double ROW_WIDTH = 92;
  static constexpr double ROW_HEIGHT = 10;
  static constexpr double PROGRESS_HEIGHT = 13;
  // Experience a finished run gives when collected.
  static constexpr int32_t EXP_PER_RUN = 3;

 private:
  rt::Subscription update_;
};

}  // namespace mining::ui
