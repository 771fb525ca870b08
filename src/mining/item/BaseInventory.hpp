#pragma once
// The abstract base of every inventory. Derived classes store the items and
// define the three storage operations (`addItems`, `getItem`, `getItems`);
// everything built only on those lives here: counting by value and by
// custom-name prefix, picking one held item, bulk adds, value changes with
// breakage and its notice, and crafting against recipes.
//
// Items are addressed by definition, 16-bit value and custom name (null for
// none). Every change goes through the derived class's `addItems`, which
// announces it.

#include <cstdint>
#include <utility>
#include <vector>

#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"


namespace mining::npc {
class Requirement;
}

namespace mining::item {

class Recipe;

class Inventory;
class Item;
class ItemValueCt;

class BaseInventory : public rt::EventDispatcher {
 public:
  RT_CLASS(BaseInventory)

  BaseInventory() = default;

  // Adds `count` items of (item, value, name); a negative count removes.
  // True when the contents changed.
  virtual bool addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value = 0,
                        const rt::String& name = rt::String());
  // The counted stack of the definition, or null.
  virtual rt::Ref<ItemData> getItem(const rt::Ref<ItemInfo>& item);
  // The held stacks whose definition passes `filter` (ItemInfo -> Bool; all
  // when null), ordered by `sort` (two ItemCt -> signed number) when given.
  virtual rt::Ref<_Inventory::ItemIterator> getItems(const rt::Ref<rt::Function>& filter = nullptr,
                                                     const rt::Ref<rt::Function>& sort = nullptr);

  // Every held entry (value and custom name) of every stack, as a snapshot:
  // callers may change the inventory while they walk it.
  std::vector<rt::Ref<ItemValueCt>> heldEntries();

  int32_t getItemCount(const rt::Ref<ItemInfo>& item);
  int32_t getItemValueCount(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name);
  int32_t getItemNameCount(const rt::Ref<ItemInfo>& item, const rt::String& prefix);

  // The held item of exactly (value, name) when there is one, else the
  // stack's first held entry; null when the item is not held.
  rt::Ref<Item> selectItem(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& name);
  // The held entry of the highest value whose custom name matches `prefix`
  // (the first of equal values), or null.
  rt::Ref<Item> selectMaxValue(const rt::Ref<ItemInfo>& item, const rt::String& prefix);

  void addItemCount(const rt::Ref<ItemInfo>& item, int32_t count);
  bool setItemCount(const rt::Ref<ItemInfo>& item, int32_t count);
  void addAll(const rt::Ref<Inventory>& other);
  void addIngredients(const rt::Ref<Recipe>& recipe, int32_t times = 1);

  // Moves one held item of (item, oldValue, name) to newValue; an item worn
  // to its durability breaks (notice, replaced by its "broken" form).
  void changeValue(const rt::Ref<ItemInfo>& item, const rt::String& name, int32_t oldValue, int32_t newValue);

  // A recipe's requirements with the amount each asks for one craft; item
  // requirements that use up the same item are summed into the first.
  static std::vector<std::pair<rt::Ref<npc::Requirement>, int64_t>> pooledRequirements(const rt::Ref<Recipe>& recipe);
  // Checked against the pooled amounts, so repeated lines of one item are paid from one stock.
  bool canCraft(const rt::Ref<rt::Object>& player, const rt::Ref<Recipe>& recipe, int32_t times = 1);
  int32_t maxCraft(const rt::Ref<rt::Object>& player, const rt::Ref<Recipe>& recipe);
  bool useIngredients(const rt::Ref<Recipe>& recipe, int32_t times = 1);
  // Takes the ingredients and adds what the recipe creates; false (nothing
  // taken) when they do not suffice or the created item is missing.
  bool craft(const rt::Ref<Recipe>& recipe, int32_t times = 1);

  // The custom-name prefix rule: a null name matches only a null prefix; a
  // null prefix matches names without a parameter part; otherwise the name
  // must begin with the prefix.
  static bool startsWith(const rt::String& name, const rt::String& prefix);

  // The most `maxCraft` ever gives.
  static constexpr int32_t MAX_CRAFT = 9999;
};

}  // namespace mining::item
