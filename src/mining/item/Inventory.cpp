/*
 * Keeps the stack map, the weight total and the listeners in step. addItems() limits a change to
 * what the stack can take, updates weight and map, and only then dispatches the event; clear() and
 * the merging step of read() go through it. read() stores the first stack of a definition
 * directly, so it does the weight and event work itself. The comparators at the end order records
 * by category, cost and display name, and load() knows which record form a save version uses.
 */
#include "mining/item/Inventory.hpp"

#include <cmath>
#include <string_view>

#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "runtime/Trace.hpp"

namespace mining::item {

rt::String Inventory::ITEM_ADDED = "item_added";

namespace {

// The last version whose records are a bare count for every item, and the
// last one where only the old durable items carry per-value counts.
constexpr int32_t kPlainCountUntil = 27;
constexpr int32_t kOldDurabilityUntil = 29;

// Null records and items without a name give an empty text, so the comparators need no null checks
// of their own and such records sort before named ones.
rt::String nameText(const rt::Ref<ItemCt>& r) {
  if (!r || !r->item) return rt::String("");
  auto n = r->item->getName();
  return n ? n->toString() : rt::String("");
}

// -1 when a's display name is lower byte by byte, 1 when b's is, else 0.
int32_t byName(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b) {
  const rt::String na = nameText(a), nb = nameText(b);
  const int c = na.view().compare(nb.view());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Category order above cost: a 64-bit key, so no cost reaches into the
// category part.
int64_t costKey(const rt::Ref<ItemCt>& r, bool descending) {
  if (!r || !r->item) return 0;
  const int64_t category = r->item->type ? r->item->type->index : 0;
  const int64_t cost = r->item->cost;
  // One category step is 2^32. Category 2 with cost 10 gives 8589934602 ascending and 8589934582
  // descending: only the cost is negated, so categories keep their ascending order in both sorts.
  return category * 65536 * 65536 + (descending ? -cost : cost);
}

// Reduces a 64-bit key difference to a comparator result. A plain cast to 32 bits would not do:
// two neighbouring categories with equal costs differ by exactly 2^32, whose low 32 bits are zero,
// and would look like a tie.
int32_t sign(int64_t d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

// The map exists from construction on; hasItem(), write() and read() use it without a null check.
Inventory::Inventory() : items(rt::make<rt::StringMap<rt::Ref<ItemData>>>()) {}

// Rounds up per stack, not per item: 3 items of weight 0.5 share 2, and so do 4. A NaN product
// counts as 0, and the clamp keeps the cast to int64_t within range.
int64_t Inventory::shareOf(const rt::Ref<ItemInfo>& item, int64_t count) {
  const double w = std::ceil(static_cast<double>(count) * item->weight);
  if (!(w == w)) return 0;
  return static_cast<int64_t>(std::clamp(w, -9.0e18, 9.0e18));
}

// Adds a positive count or takes a negative one, and returns false when the item is null or
// nothing would change. With 5 held and a count of -8, the total of -3 cuts the count to -5, so
// the stack ends at 0 and the event reports -5.
bool Inventory::addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value, const rt::String& name) {
  if (!item) return false;
  rt::Ref<ItemData> stack = getItem(item);
  const int32_t old = stack ? stack->count : 0;
  int64_t total = static_cast<int64_t>(old) + count;
  if (total < 0) count = -old;
  // A stack never grows past the largest count.
  if (total > INT32_MAX) count = INT32_MAX - old;
  if (count == 0) return false;
  // Recomputed because the count may have been cut above; weight, map and event all use this
  // total.
  total = static_cast<int64_t>(old) + count;
  // The whole old share is replaced by the whole new one. Adding the share of the count alone
  // would drift through rounding: at weight 0.5, going from 3 to 4 items adds nothing, while one
  // item alone rounds up to 1.
  const int64_t w = static_cast<int64_t>(weight) - shareOf(item, old) + shareOf(item, total);
  weight = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  if (total >= 1) {
    if (rt::Ref<ItemData>* held = items->find(item->id))
      (*held)->add(count, value, name);
    else
      items->set(item->id, rt::make<ItemData>(item, static_cast<int32_t>(total), value, name));
  } else {
    items->remove(item->id);
  }
  // Sent after map and weight are updated, so listeners that query the inventory see the new
  // state. Both name fields carry the same name here; changeName() fills them with two different
  // ones.
  dispatchEvent(rt::make<ItemEvent>(ItemEvent::ITEM_ADDED, rt::Ref<BaseInventory>(this), item,
                                    static_cast<int32_t>(total), count, value, name, name));
  return true;
}

rt::Ref<ItemData> Inventory::getItem(const rt::Ref<ItemInfo>& item) {
  if (!item || !items) return nullptr;
  return items->get(item->id);
}

rt::Ref<_Inventory::ItemIterator> Inventory::getItems(const rt::Ref<rt::Function>& filter,
                                                      const rt::Ref<rt::Function>& sort) {
  // Without a sort function this iterator walks the map directly. With one, it is drained into a
  // list first, so the filter has already been applied to what gets sorted.
  auto it = rt::make<_Inventory::ItemIterator>(items, filter);
  if (!sort) return it;
  auto list = rt::make<rt::Array<rt::Ref<ItemData>>>();
  while (it->hasNext()) list->push(it->next());
  list->sort([&](const rt::Ref<ItemData>& a, const rt::Ref<ItemData>& b) {
    return rt::callFunction(rt::Dynamic(sort), {rt::Dynamic(a), rt::Dynamic(b)}).toInt();
  });
  return rt::make<_Inventory::ItemIterator>(list);
}

bool Inventory::hasItem() {
  // Looks at the counts instead of the map's size, because read() stores a stack whatever its
  // count is.
  for (const auto& e : *items)
    if (e.value && e.value->count >= 1) return true;
  return false;
}

void Inventory::changeName(const rt::Ref<ItemInfo>& item, int32_t value, const rt::String& source,
                           const rt::String& target) {
  rt::Ref<ItemData> stack = getItem(item);
  if (!stack) return;
  stack->changeName(value, source, target);
  // The change count of 0 tells listeners that the quantity stayed the same and only the name
  // differs.
  dispatchEvent(rt::make<ItemEvent>(ItemEvent::ITEM_ADDED, rt::Ref<BaseInventory>(this), item, stack->count, 0, value,
                                    source, target));
}

void Inventory::clear() {
  // Walks the copied list from values(), since addItems() removes entries from the map during the
  // loop. Value and name do not matter here: a total of 0 drops the whole stack.
  for (const rt::Ref<ItemData>& stack : items->values())
    if (stack && stack->item) addItems(stack->item, -getItemCount(stack->item), 0, rt::String());
}

void Inventory::copyFrom(const rt::Ref<Inventory>& other) {
  clear();
  addAll(other);
}

void Inventory::write(const rt::Ref<rt::io::Output>& out) {
  for (const auto& e : *items) {
    if (!e.value || e.value->count < 1) continue;
    out->writeStr(e.key);
    e.value->write(out);
  }
  // The end mark stands where the next id's length would be, so read() gets a null id there and
  // stops.
  out->writeUInt16(0xFFFF);
}

void Inventory::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  // A freshly made inventory (every placed storehouse read from a save) has
  // nothing to clear; clear() would still copy out the empty stack list.
  if (items->size() > 0) clear();
  std::vector<rt::Ref<ItemData>> deferred;
  for (;;) {
    const rt::String id = in->readStr();
    if (id.isNull()) break;
    rt::Ref<ItemInfo> info = ItemInfo::_get(id);
    rt::String aliasName;
    if (!info) {
      if (rt::Ref<Item> alias = ItemInfo::getAlias(id)) {
        info = alias->info;
        aliasName = alias->getCustomName();
      }
    }
    if (!info) {
      RT_TRACE(rt::Dynamic(rt::String("No Item found: ") + id));
      ItemInfo::raiseMissing();
      // The record still has to be consumed, or the next id would be read from the middle of it.
      load(id, in, version);
      continue;
    }
    auto stack = rt::make<ItemData>(info, 0, 0, rt::String());
    stack->read(in, version);
    // An alias stands for a definition plus a custom name, so the unnamed items of value 0 are
    // moved to that name.
    if (!aliasName.isNull()) stack->changeName(0, rt::String(), aliasName, stack->getValueCount(0, rt::String()));
    // An alias and the definition's own id can both occur in one record and resolve to the same
    // key. Storing the second stack would replace the first, so it waits until the loop is done.
    if (items->exists(info->id)) {
      deferred.push_back(stack);
      continue;
    }
    items->set(info->id, stack);
    const int64_t w = static_cast<int64_t>(weight) + shareOf(info, stack->count);
    weight = static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
    dispatchEvent(rt::make<ItemEvent>(ItemEvent::ITEM_ADDED, rt::Ref<BaseInventory>(this), info, stack->count,
                                      stack->count, 0, rt::String(), rt::String()));
  }
  // Merges entry by entry, so each value and name keeps its own count. addItems() brings the
  // weight along and sends one event per entry.
  for (const rt::Ref<ItemData>& stack : deferred) {
    rt::Ref<ItemDataIterator> it = stack->getItemValues();
    while (it->hasNext())
      if (rt::Ref<ItemValueCt> e = it->next()) addItems(e->item, e->count, e->value, e->name);
  }
}

bool Inventory::filterType(const rt::Ref<ItemCategory>& category, const rt::Ref<ItemInfo>& item) {
  return item && item->type == category;
}

// Compares display names, not ids.
int32_t Inventory::cmpId(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b) { return byName(a, b); }

int32_t Inventory::ascCost(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b) {
  const int64_t d = costKey(a, false) - costKey(b, false);
  return d != 0 ? sign(d) : byName(a, b);
}

int32_t Inventory::descCost(const rt::Ref<ItemCt>& a, const rt::Ref<ItemCt>& b) {
  const int64_t d = costKey(a, true) - costKey(b, true);
  // Equal keys fall back to the reversed name order, which makes this the mirror of ascCost()
  // within a category.
  return d != 0 ? sign(d) : -byName(a, b);
}

// Up to version 27 a record is a single 16-bit count. In versions 28 and 29 that holds only for
// items without old durability; from 30 on, ItemData reads every record.
int32_t Inventory::load(const rt::String& id, const rt::Ref<rt::io::Input>& in, int32_t version) {
  if (version <= kPlainCountUntil || (version <= kOldDurabilityUntil && !ItemData::hasOldDurability(id)))
    return in->readUInt16();
  return ItemData::load(in, version, nullptr);
}

}  // namespace mining::item

RT_REGISTER(mining::item::Inventory, "com.tamsinvoll.mining.item.Inventory", mining::item::BaseInventory)
void mining::item::Inventory::__reflect(rt::ClassBuilder<Inventory>& b) {
  using I = Inventory;
  // The rt::opt values repeat the default arguments of the declarations, which a member pointer
  // does not carry; a changed default has to be changed in both places.
  b.ctor<>()
      .field("items", &I::items)
      .field("weight", &I::weight)
      .staticField("ITEM_ADDED", &I::ITEM_ADDED)
      .method("addItems", &I::addItems, rt::opt(0), rt::opt(rt::String()))
      .method("getItem", &I::getItem)
      .method("getItems", &I::getItems, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .method("hasItem", &I::hasItem)
      .method("getWeight", &I::getWeight)
      .method("changeName", &I::changeName)
      .method("clear", &I::clear)
      .method("copyFrom", &I::copyFrom)
      .method("write", &I::write)
      .method("read", &I::read)
      .staticMethod("filterType", &I::filterType)
      .staticMethod("cmpId", &I::cmpId)
      .staticMethod("ascCost", &I::ascCost)
      .staticMethod("descCost", &I::descCost)
      .staticMethod("load", &I::load);
}
