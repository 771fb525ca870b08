#pragma once
// The concrete inventory: one stack (ItemData) per item definition, keyed by
// the definition's id, a running weight, an "item_added" event (ItemEvent)
// for every change, and the inventory record.
//
// Record: repeated {item id (u16-length string), item-data record}, then
// 0xFFFF. Stacks below one item are left out. Reading resolves ids through
// the registry, then the aliases; unknown ids are logged, raise
// `Main.error`, and their records are skipped.

#include <cstdint>

#include "mining/item/BaseInventory.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class ItemCt;
class ItemCategory;

class Inventory : public BaseInventory {
 public:
  RT_CLASS(Inventory)

  Inventory();
  explicit Inventory(rt::EmptyTag) : Inventory() {}

  rt::Ref<rt::StringMap<rt::Ref<ItemData>>> items;
  // Sum over the stacks of ceil(count x the definition's weight).
  int32_t weight = 0;

  static rt::String ITEM_ADDED;

  bool addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value = 0,
                const rt::String& name = rt::String()) override;
  rt::Ref<ItemData> getItem(const rt::Ref<ItemInfo>& item) override;
  rt::Ref<_Inventory::ItemIterator> getItems(const rt::Ref<rt::Function>& filter = nullptr,
                                             const rt::Ref<rt::Function>& sort = nullptr) override;

  bool hasItem();
  int32_t getWeight() const { return weight; }
  // Moves one item of the value from the source name to the target name,
  // then announces the rename (also when nothing moved).
  void changeName(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& source, const rt::String& target);
  // Empties the inventory, one event per stack.
  void clear();
  void copyFrom(const rt::Ref<Inventory>& other);

  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);

  static bool filterType(const rt::Ref<ItemCategory>& category, const rt::Ref<ItemInfo>& item);
  // Sort comparators over ItemCt records (negative: the first sorts first).
  static int32_t cmpId(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b);
  static int32_t ascCost(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b);
  static int32_t descCost(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b);
  // Consumes one item-data record of `id` and gives its total count.
  static int32_t load(const rt::String& id, const rt::Ref<rt::io::Input>& in, int32_t version);

 private:
  // Adds or takes the weight share of `count` items of the definition.
  static int64_t shareOf(const rt::Ref<ItemInfo>& item, int64_t count);
};

}  // namespace mining::item
