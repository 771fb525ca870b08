/*
 * Treats the inventory's items whose "storage" attribute equals `id` as one common store. Its
 * content lies in the items' values, which count what is used up: 0 is a full item, the capacity
 * an empty one. update() sums the items into the cached totals, while addValue, loseValue and
 * restoreValue rewrite the items, taking pieces out at their old value and adding them back at the
 * new one. These methods share `updatingStorage`, which makes update() return at once while items
 * are being swapped. Changed totals are announced with "updated".
 */
#include "mining/item/Storage.hpp"

#include <algorithm>

#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {

rt::String Storage::UPDATED = "updated";

namespace {

const rt::Atom kUpdated("updated");

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Sets a flag for the extent of a scope, exceptions included.
struct FlagScope {
  // Leaving the scope sets false, not the earlier value, so an inner scope on the same flag would
  // end the outer one early. update() tests the flag before opening its own.
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

}  // namespace

Storage::Storage(rt::String id, rt::Ref<Inventory> inv) : id(std::move(id)), inventory(std::move(inv)) {}

// An item without the attribute, or with one that does not read as a number, has capacity 0.
int32_t Storage::capacityOf(const rt::Ref<ItemInfo>& item) {
  const rt::String text = item ? item->get_attr(rt::String("durability")) : rt::String();
  return text.isNull() ? 0 : rt::parseInt(text.view()).value_or(0);
}

bool Storage::isStorage(const rt::Ref<ItemInfo>& item) const {
  if (!item || id.isNull()) return false;
  const rt::String s = item->get_attr(rt::String("storage"));
  return !s.isNull() && s == id;
}

// A fraction, not a number out of 100: 150 of 300 gives 0.5.
double Storage::getPercent() const {
  return cached_max_value == 0 ? 0.0 : static_cast<double>(cached_value) / cached_max_value;
}

namespace {

// Every entry of every storage stack of the inventory, with the capacity of
// its item.
template <class F>
void eachStorageEntry(const Storage& s, F&& f) {
  if (!s.inventory || !s.inventory->items) return;
  for (const rt::Ref<ItemData>& stack : s.inventory->items->values()) {
    if (!stack || stack->count < 1 || !s.isStorage(stack->item)) continue;
    const int32_t capacity = Storage::capacityOf(stack->item);
    rt::Ref<ItemDataIterator> it = stack->getItemValues();
    while (it->hasNext())
      if (rt::Ref<ItemValueCt> e = it->next()) f(stack, e, capacity);
  }
}

}  // namespace

void Storage::update() {
  if (updatingStorage) return;
  FlagScope busy(updatingStorage);
  int64_t value = 0, max = 0;
  rt::Ref<ItemData> last;
  eachStorageEntry(*this, [&](const rt::Ref<ItemData>& stack, const rt::Ref<ItemValueCt>& e, int32_t capacity) {
    // A stack can yield several entries, which arrive one after another, so its capacity is added
    // only at the first. For a stack of 3 with capacity 100, 2 pieces at value 0 and 1 at 40, the
    // maximum is 300 and the content 200 + 60 = 260.
    if (stack != last) max += static_cast<int64_t>(capacity) * stack->count;
    last = stack;
    value += (static_cast<int64_t>(capacity) - e->value) * e->count;
  });
  const int32_t v = clamp32(value), m = clamp32(max);
  if (v != cached_value || m != cached_max_value) {
    cached_value = v;
    cached_max_value = m;
    dispatchEvent(rt::make<rt::Event>(kUpdated, false, false));
  }
}

// Entries with room left, the fullest first when capacities are equal, so that addValue completes
// nearly full items before it starts on emptier ones.
rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> Storage::getAddItems() {
  auto out = rt::make<rt::Array<rt::Ref<ItemValueCt>>>();
  eachStorageEntry(*this, [&](const rt::Ref<ItemData>&, const rt::Ref<ItemValueCt>& e, int32_t) {
    if (e->value > 0 && e->count > 0) out->push(e);
  });
  out->sort([](const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b) { return lowestDur(a, b); });
  return out;
}

rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> Storage::getLossItems() {
  auto out = rt::make<rt::Array<rt::Ref<ItemValueCt>>>();
  eachStorageEntry(*this, [&](const rt::Ref<ItemData>&, const rt::Ref<ItemValueCt>& e, int32_t capacity) {
    if (e->value < capacity && e->count > 0) out->push(e);
  });
  out->sort([](const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b) { return highestDur(a, b); });
  return out;
}

int32_t Storage::lowestDur(const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b) { return a->value - b->value; }

int32_t Storage::highestDur(const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b) {
  return b->value - a->value;
}

bool Storage::addValue(int32_t amount) {
  // The lowest int32_t has no positive counterpart, so it is replaced by the largest value instead
  // of being negated.
  if (amount < 0) return loseValue(amount == INT32_MIN ? INT32_MAX : -amount);
  int64_t add = std::min<int64_t>(amount, static_cast<int64_t>(cached_max_value) - cached_value);
  if (add <= 0) return false;
  bool changed = false;
  {
    // While this scope is open, an update() reached through the item changes cannot replace the
    // cached total with a sum over half-swapped items.
    FlagScope busy(updatingStorage);
    cached_value = clamp32(static_cast<int64_t>(cached_value) + add);
    rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> list = getAddItems();
    for (const rt::Ref<ItemValueCt>& e : list->items()) {
      const int64_t v = e->value, c = e->count;
      // Whole pieces are filled first, then one piece takes the rest. With value 30, count 5 and
      // 100 to add, 3 pieces go to 0, and the remaining 10 bring one piece from 30 to 20. `v` is
      // never 0 here, as getAddItems leaves full entries out.
      const int64_t n = std::min(add / v, c);
      if (n >= 1) {
        inventory->addItems(e->item, static_cast<int32_t>(-n), e->value, e->name);
        inventory->addItems(e->item, static_cast<int32_t>(n), 0, e->name);
        add -= n * v;
        changed = true;
      }
      if (add > 0 && n < c) {
        inventory->addItems(e->item, -1, e->value, e->name);
        inventory->addItems(e->item, 1, static_cast<int32_t>(v - add), e->name);
        add = 0;
        changed = true;
      }
      if (add == 0) {
        dispatchEvent(rt::make<rt::Event>(kUpdated, false, false));
        return true;
      }
    }
  }
  // The items could not take it all: the caches follow what they now hold.
  update();
  return changed;
}

bool Storage::loseValue(int32_t amount) {
  int64_t take = std::min<int64_t>(amount, cached_value);
  if (take <= 0) return false;
  bool changed = false;
  {
    FlagScope busy(updatingStorage);
    cached_value = clamp32(static_cast<int64_t>(cached_value) - take);
    rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> list = getLossItems();
    for (const rt::Ref<ItemValueCt>& e : list->items()) {
      const int64_t v = e->value, c = e->count, d = capacityOf(e->item);
      // What one piece can still give. getLossItems passes only values below the capacity, so the
      // division is by at least 1. With capacity 100, value 60, count 2 and 50 to take, one piece
      // gives 40 and is empty, and the other goes from 60 to 70.
      const int64_t room = d - v;
      const int64_t n = std::min(take / room, c);
      if (n >= 1) {
        inventory->addItems(e->item, static_cast<int32_t>(-n), e->value, e->name);
        // An empty item takes its capacity as value, kept below the record's markers.
        inventory->addItems(e->item, static_cast<int32_t>(n), Item::clampValue(d), e->name);
        take -= n * room;
        changed = true;
      }
      if (take > 0 && n < c) {
        inventory->addItems(e->item, -1, e->value, e->name);
        inventory->addItems(e->item, 1, Item::clampValue(v + take), e->name);
        take = 0;
        changed = true;
      }
      if (take == 0) {
        dispatchEvent(rt::make<rt::Event>(kUpdated, false, false));
        return true;
      }
    }
  }
  // Reached when the items could not give everything. It stands after the scope because update()
  // does nothing while the flag is set.
  update();
  return changed;
}

void Storage::restoreValue(const rt::Ref<orvex::common::mutables::Mutable>& text) {
  if (cached_max_value < 1 || cached_value >= cached_max_value) return;
  {
    FlagScope busy(updatingStorage);
    // Gathered before anything is changed, since the swaps below alter the same inventory that
    // eachStorageEntry walks.
    std::vector<rt::Ref<ItemValueCt>> entries;
    eachStorageEntry(*this, [&](const rt::Ref<ItemData>&, const rt::Ref<ItemValueCt>& e, int32_t) {
      entries.push_back(e);
    });
    for (const rt::Ref<ItemValueCt>& e : entries) {
      if (e->count < 1) continue;
      inventory->addItems(e->item, -e->count, e->value, e->name);
      inventory->addItems(e->item, e->count, 0, e->name);
    }
    if (text) rt::make<orvexfl::ui::Popup>(128, 52, 0, text);
    // With the items set to value 0 the content equals the maximum, so no new sum is needed.
    cached_value = cached_max_value;
    dispatchEvent(rt::make<rt::Event>(kUpdated, false, false));
  }
}

}  // namespace mining::item

RT_REGISTER(mining::item::Storage, "com.tamsinvoll.mining.item.Storage", rt::EventDispatcher)
void mining::item::Storage::__reflect(rt::ClassBuilder<Storage>& b) {
  using S = Storage;
  b.ctor<rt::String, rt::Ref<Inventory>>()
      .field("id", &S::id)
      .field("inventory", &S::inventory)
      .field("cached_value", &S::cached_value)
      .field("cached_max_value", &S::cached_max_value)
      .field("updatingStorage", &S::updatingStorage)
      .staticField("UPDATED", &S::UPDATED)
      .method("update", &S::update)
      .method("getValue", &S::getValue)
      .method("getMaxValue", &S::getMaxValue)
      .method("getPercent", &S::getPercent)
      .method("isStorage", &S::isStorage)
      .method("addValue", &S::addValue)
      .method("loseValue", &S::loseValue)
      .method("restoreValue", &S::restoreValue)
      .method("getAddItems", &S::getAddItems)
      .method("getLossItems", &S::getLossItems)
      .staticMethod("lowestDur", &S::lowestDur)
      .staticMethod("highestDur", &S::highestDur);
}
