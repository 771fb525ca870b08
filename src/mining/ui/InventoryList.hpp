#pragma once
// The model behind the scrolled item lists of the item windows: it reads one
// inventory and fills the grids of a scroll list: the all-items grid (the
// grid the scroll list showed at construction, `categories[0]`) and one grid
// per item category (`categories[index + 1]`). Every distinct entry (one
// definition, value and custom name) gets one row in the all-items grid and
// one in its category's grid; row data is an ItemParent. The owner decides
// which grid the scroll list shows.
//
// Rows are keyed by entry: id "#" value, and "#" custom name when there is
// one. `map` gives the rows of a key; the model also keeps each key's
// (definition, value, name), so counts are refreshed without reading keys
// back.
//
// Rules of listing:
// - An item of category `ItemCategory.none`, or one `filter` rejects, is
//   not listed.
// - An item without a category gets only its all-items row, after every
//   categorised item.
// - A blueprint (category "blueprint") gets its all-items row only when
//   `incBlueprint` or the game-wide BLUEPRINT_ALL is set; its category row
//   always.
// - Category grids exist for the categories registered at construction;
//   the grid of any other category (the vehicle category, a category
//   loaded later) is made the first time it is asked for (getGrid) or
//   receives a row.
//
// Following the inventory: init() listens to its "item_added"; any number of
// events within one frame schedule one rebuild on the next "enterFrame",
// which keeps the shown grid's scroll offset (clamped to the new content)
// and re-selects the control at the old selection's place. destroy() stops
// following: the inventory listener goes and a pending rebuild is dropped.
// The owning window (`parent`) and the layer the window sits in (handed to
// the grids it makes) are held weakly: both are its ancestors on the stage.
//
// A rebuild keeps the rows of an entry listed again (same key, same
// definition): they are refreshed through the renderer's update and placed
// at their new cells in the new order; only the rows of new entries are
// made, and those of entries that left are dropped.
//
// StickyInventoryList (the player's lists) sorts the player's starred
// definitions first.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {
class ClickableWindow;
}

namespace mining::ui {

class InventoryList : public rt::Object {
 public:
  RT_CLASS(InventoryList)

  // Show blueprints among all items in every list; read at every row added.
  static bool BLUEPRINT_ALL;

  using Rows = rt::Array<rt::Ref<platform::display::DisplayObject>>;

  // (parent, inventory, list, layer, incNone = false, filter = null, incBlueprint = true).
  InventoryList(const rt::Ref<rt::Object>& parent, const rt::Ref<item::BaseInventory>& inventory,
                const rt::Ref<controls::ScrollList>& list, const rt::Dynamic& layer, bool incNone = false,
                const rt::Ref<rt::Function>& filter = nullptr, bool incBlueprint = true);
  explicit InventoryList(rt::EmptyTag) {}

  rt::Ref<controls::ScrollList> list;
  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<rt::StringMap<rt::Ref<Rows>>> map;
  rt::Ref<rt::Array<rt::Ref<controls::ListGrid>>> categories;
  bool incNone = false;
  rt::Ref<rt::Function> filter;  // ItemInfo -> Bool, or null
  bool incBlueprint = true;
  bool refreshList = false;

  rt::Ref<rt::Object> get_parent() const { return parent_.lock(); }
  void set_parent(const rt::Ref<rt::Object>& p) { parent_ = p; }

  void init();
  // Stops following the inventory and drops a pending rebuild.
  void destroy();
  void update(const rt::Ref<rt::Event>& event);
  void refresh(const rt::Ref<rt::Event>& event);
  void setInventory(const rt::Ref<item::BaseInventory>& inventory);
  void updateInventory(const rt::Ref<item::BaseInventory>& inventory = nullptr);
  void updateAll();
  void updateItem(const rt::Ref<item::ItemInfo>& item, int32_t count, int32_t value, const rt::String& name);
  // The comparator of two stacks (ItemCt) used to order the inventory.
  virtual rt::Ref<rt::Function> getSort();
  void _addAll();
  rt::Ref<platform::display::DisplayObject> _addItem(const rt::Ref<item::ItemInfo>& item, int32_t count,
                                                     const rt::Ref<item::ItemCategory>& category, int32_t value,
                                                     const rt::String& name);

  // The grid of a category (null: the all-items grid), made when missing;
  // null for `ItemCategory.none`.
  rt::Ref<controls::ListGrid> getGrid(const rt::Ref<item::ItemCategory>& category);
  // The row key of an entry.
  static rt::String keyOf(const rt::Ref<item::ItemInfo>& item, int32_t value, const rt::String& name);
  // The listing order of two stacks: categorised before uncategorised, then
  // Inventory.ascCost.
  static int32_t ascCost(const rt::Ref<item::ItemCt>& a, const rt::Ref<item::ItemCt>& b);
  // The inventory's stacks in listing order; every stack's sort key (its
  // display name included) is computed once.
  std::vector<rt::Ref<item::ItemData>> sortedStacks();
  // The bound `update`, to remove it from an inventory.
  rt::Ref<rt::Function> updateListener();

 protected:
  // The order key of one stack; subclasses put their own criteria first.
  struct SortKey {
    int32_t group = 0;  // lower first
    int64_t cost = 0;   // category index x 65536 + cost
    std::string name;   // the definition's display name, current language
    rt::Ref<item::ItemData> stack;
  };
  virtual int32_t sortGroup(const rt::Ref<item::ItemInfo>& item);

 private:
  struct Entry {
    rt::Ref<item::ItemInfo> item;
    int32_t value = 0;
    rt::String name;
  };
  rt::WeakRef<rt::Object> parent_;
  rt::WeakRef<rt::Object> layer_;
  double gridWidth_ = 0;
  double gridHeight_ = 0;
  std::unordered_map<std::string, Entry> entries_;
  // During a rebuild: the rows of the previous build by key, each with the
  // grid it sat in, for the same entry to take back; `reuse_` is the set of
  // the entry being added.
  struct KeptRow {
    const controls::ListGrid* grid = nullptr;
    rt::Ref<platform::display::DisplayObject> row;
  };
  struct Kept {
    rt::Ref<item::ItemInfo> item;
    std::vector<KeptRow> rows;
  };
  std::unordered_map<std::string, Kept> kept_;
  Kept* reuse_ = nullptr;
  const rt::Object* builtWith_ = nullptr;  // the renderer of the last build (compared only)
  rt::Ref<rt::Function> update_;
  rt::Ref<rt::Function> refresh_;
  rt::Ref<rt::Function> sort_;
  bool framePending_ = false;  // `refresh` is registered on the stage
  bool filled_ = false;        // the grids have been filled once
  rt::Ref<rt::Function> refreshListener();
  void stopFrame();
  // Fills `kept_` with the rows of the current build, before a rebuild.
  void keepRows(const rt::Object* selected);
};

class StickyInventoryList : public InventoryList {
 public:
  RT_CLASS(StickyInventoryList)

  // (player, parent, inventory, list, layer, incNone = false, filter = null); blueprints only by BLUEPRINT_ALL.
  StickyInventoryList(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& parent,
                      const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<controls::ScrollList>& list,
                      const rt::Dynamic& layer, bool incNone = false, const rt::Ref<rt::Function>& filter = nullptr);
  explicit StickyInventoryList(rt::EmptyTag) : InventoryList(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> get_player() const { return player_.lock(); }
  void set_player(const rt::Ref<rt::Object>& p) { player_ = p; }

  rt::Ref<rt::Function> getSort() override;
  int32_t sortSticky(const rt::Ref<item::ItemCt>& a, const rt::Ref<item::ItemCt>& b);

 protected:
  int32_t sortGroup(const rt::Ref<item::ItemInfo>& item) override;

 private:
  rt::WeakRef<rt::Object> player_;
  bool isSticky(const rt::Ref<item::ItemInfo>& item);
};

}  // namespace mining::ui
