/*
 * Answers queries by copying the members' entries into new joined stacks, and turns changes into
 * calls on the members, so it keeps no counts of its own. Member events reach add_item through one
 * shared listener, which sends them on with the total over all members. Removal first checks the
 * whole amount, then makes two passes over the members. The subscriptions made by init end when
 * destroy clears them.
 */
#include "mining/item/CompoundInventory.hpp"

#include <algorithm>
#include <unordered_map>

#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {

namespace {

// Adds every entry of `from` to `to`.
void join(const rt::Ref<ItemData>& to, const rt::Ref<ItemData>& from) {
  // Entries go over one by one with their own value and name; adding just the stack's count would
  // lose both.
  rt::Ref<ItemDataIterator> it = from->getItemValues();
  while (it->hasNext())
    if (rt::Ref<ItemValueCt> e = it->next()) to->add(e->count, e->value, e->name);
}

// The count a join of `stack` adds: the sum of all its entries, every name
// and value, without building the joined stack.
int64_t entryTotal(const rt::Ref<ItemData>& stack) {
  // Summed in 64 bits. With 3 and 2 under two values and 1 more under a name, the total is 6.
  int64_t sum = 0;
  auto addMap = [&](const rt::Ref<_ItemData::Values>& map) {
    if (!map || !map->valueMap) return;
    for (const auto& e : *map->valueMap) sum += e.value;
  };
  addMap(stack->values);
  if (stack->nameMap)
    for (const auto& e : *stack->nameMap) addMap(e.value);
  return sum;
}

}  // namespace

// The given array is held by reference and not copied, so members put into it later take part in
// queries; they are heard only after init runs again. A null list becomes an empty one.
CompoundInventory::CompoundInventory(rt::Ref<rt::Array<rt::Ref<BaseInventory>>> list)
    : inventories(list ? std::move(list) : rt::make<rt::Array<rt::Ref<BaseInventory>>>()) {
  init();
}

void CompoundInventory::init() {
  if (!listener_) {
    // The listener holds the compound weakly, as the members hold the listener and a strong
    // reference would keep the compound alive as long as they live.
    rt::WeakRef<CompoundInventory> self(this);
    listener_ = rt::nativeFunction([self](rt::Args a) {
      if (rt::Ref<CompoundInventory> c = self.lock())
        if (!a.empty()) c->add_item(a[0].as<ItemEvent>());
      return rt::Dynamic();
    });
  }
  // The list is null after construction with the empty tag, which the other methods allow for as
  // well.
  if (!inventories) return;
  // Each run appends a subscription for each member that is not null, so call destroy before
  // running it again.
  for (const rt::Ref<BaseInventory>& m : inventories->items())
    if (m) memberSubs_.emplace_back(m, ItemEvent::ITEM_ADDED, listener_);
}

// Dropping the subscriptions unregisters them; the listener itself is kept for a later init.
void CompoundInventory::destroy() { memberSubs_.clear(); }

int32_t CompoundInventory::length() const { return inventories ? inventories->length() : 0; }

void CompoundInventory::add_item(const rt::Ref<ItemEvent>& e) {
  if (!e) return;
  // The joined count is what getItem's joined stack would hold, summed over
  // the members' stacks directly: this runs on every change of every member.
  int64_t joined = 0;
  if (e->item && inventories)
    for (const rt::Ref<BaseInventory>& m : inventories->items())
      if (m)
        if (rt::Ref<ItemData> s = m->getItem(e->item)) joined += entryTotal(s);
  // The compound names itself as the source and replaces the count; delta, value, name and rename
  // pass on unchanged. If a member goes from 3 to 5 while another holds 4, the event carries 9
  // with the member's delta.
  dispatchEvent(rt::make<ItemEvent>(ItemEvent::ITEM_ADDED, rt::Ref<BaseInventory>(this), e->item,
                                    static_cast<int32_t>(joined), e->delta, e->value, e->name, e->rename));
}

rt::Ref<ItemData> CompoundInventory::getItem(const rt::Ref<ItemInfo>& item) {
  if (!item || !inventories) return nullptr;
  auto out = rt::make<ItemData>(item, 0, 0, rt::String());
  for (const rt::Ref<BaseInventory>& m : inventories->items())
    if (m)
      if (rt::Ref<ItemData> s = m->getItem(item)) join(out, s);
  // Callers get null, not an empty stack, when the members hold none of the item.
  return out->count == 0 ? nullptr : out;
}

rt::Ref<_Inventory::ItemIterator> CompoundInventory::getItems(const rt::Ref<rt::Function>& filter,
                                                              const rt::Ref<rt::Function>& sort) {
  auto list = rt::make<rt::Array<rt::Ref<ItemData>>>();
  std::unordered_map<std::string, rt::Ref<ItemData>> byId;
  if (inventories)
    for (const rt::Ref<BaseInventory>& m : inventories->items()) {
      if (!m) continue;
      // The filter goes to each member and so judges its separate stacks, before they are joined;
      // the sort below sees the joined ones.
      rt::Ref<_Inventory::ItemIterator> it = m->getItems(filter);
      while (it->hasNext()) {
        rt::Ref<ItemData> s = it->next();
        if (!s || !s->item) continue;
        const std::string key(s->item->id.view());
        // A reference into the map: filling it on the first sight of an id also stores the stack
        // for later members. Without a sort, the list keeps this order of first appearance.
        rt::Ref<ItemData>& joined = byId[key];
        if (!joined) {
          joined = rt::make<ItemData>(s->item, 0, 0, rt::String());
          list->push(joined);
        }
        join(joined, s);
      }
    }
  if (sort)
    list->sort([&](const rt::Ref<ItemData>& a, const rt::Ref<ItemData>& b) {
      return rt::callFunction(rt::Dynamic(sort), {rt::Dynamic(a), rt::Dynamic(b)}).toInt();
    });
  return rt::make<_Inventory::ItemIterator>(list);
}

// Suppose A holds 2 exact matches among 5 and B holds 4 among 4, and 8 are to go. The first pass
// takes 2 from A and 4 from B, the second takes the last 2 from the 3 still in A.
bool CompoundInventory::addItems(const rt::Ref<ItemInfo>& item, int32_t count, int32_t value, const rt::String& name) {
  if (!inventories) return false;
  if (count > 0) {
    rt::Ref<BaseInventory> first = inventories->get(0);
    return first ? first->addItems(item, count, value, name) : false;
  }
  // Widened before the sign changes, because the lowest 32-bit count has no positive counterpart
  // in 32 bits.
  int64_t need = -static_cast<int64_t>(count);
  if (need == 0) {
    // A zero count is still passed to the first member, but its answer is ignored and the result
    // is true.
    if (rt::Ref<BaseInventory> first = inventories->get(0)) first->addItems(item, 0, value, name);
    return true;
  }
  // Checked before anything is taken, so a refused removal leaves the members as they were.
  if (getItemCount(item) < need) return false;
  // Members may change the list through their listeners: walk a snapshot.
  const std::vector<rt::Ref<BaseInventory>> members = inventories->items();
  for (const rt::Ref<BaseInventory>& m : members) {
    if (!m) continue;
    // The first pass is limited to entries of this value and name; the minimum keeps it from
    // taking more than is still needed.
    const int64_t take = std::min<int64_t>(m->getItemValueCount(item, value, name), need);
    if (take <= 0) continue;
    m->addItems(item, static_cast<int32_t>(-take), value, name);
    need -= take;
    if (need <= 0) return true;
  }
  for (const rt::Ref<BaseInventory>& m : members) {
    if (!m) continue;
    // What exact matches did not cover is now drawn from the member's whole count of the item.
    const int64_t take = std::min<int64_t>(m->getItemCount(item), need);
    if (take <= 0) continue;
    m->addItems(item, static_cast<int32_t>(-take), value, name);
    need -= take;
    if (need <= 0) break;
  }
  return true;
}

}  // namespace mining::item

RT_REGISTER(mining::item::CompoundInventory, "com.tamsinvoll.mining.item.CompoundInventory",
            mining::item::BaseInventory)
void mining::item::CompoundInventory::__reflect(rt::ClassBuilder<mining::item::CompoundInventory>& b) {
  using C = mining::item::CompoundInventory;
  // The optional arguments repeat the defaults of the C++ declarations, which a method pointer
  // does not carry.
  b.ctor<rt::Ref<rt::Array<rt::Ref<mining::item::BaseInventory>>>>()
      .field("inventories", &C::inventories)
      .method("init", &C::init)
      .method("destroy", &C::destroy)
      .method("length", &C::length)
      .method("add_item", &C::add_item)
      .method("addItems", &C::addItems, rt::opt(0), rt::opt(rt::String()))
      .method("getItem", &C::getItem)
      .method("getItems", &C::getItems, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()));
}
