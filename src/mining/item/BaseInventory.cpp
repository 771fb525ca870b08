#include "mining/item/BaseInventory.hpp"

#include <algorithm>
#include <cmath>

#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Anon.hpp"

namespace mining::item {

rt::String BaseInventory::UPDATED = "updated";

namespace {
const rt::Atom kUpdated("updated");
}

BaseInventory::BaseInventory() : stacks(rt::make<rt::Array<rt::Ref<ItemCt>>>()) {}

int32_t BaseInventory::countItem(const rt::Ref<ItemInfo>& item) {
  if (!item) return 0;
  int64_t n = 0;
  for (const auto& s : stacks->items())
    if (s && s->item == item) n += s->count;
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t BaseInventory::addItems(const rt::Ref<ItemInfo>& item, int32_t count, bool) {
  if (!item || count < 1) return 0;
  rt::Ref<ItemCt> stack;
  for (const auto& s : stacks->items())
    if (s && s->item == item) stack = s;
  if (!stack) {
    stack = rt::make<ItemCt>(item, 0);
    stacks->push(stack);
  }
  int32_t added = static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(INT32_MAX) - stack->count));
  stack->count += added;
  if (added > 0) updateWeight();
  if (added > 0) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(kUpdated, rt::Dynamic(item)));
  return added;
}

int32_t BaseInventory::removeItems(const rt::Ref<ItemInfo>& item, int32_t count) {
  if (!item || count < 1) return 0;
  int32_t taken = 0;
  auto& v = stacks->items();
  for (size_t i = 0; i < v.size() && taken < count;) {
    if (v[i] && v[i]->item == item) {
      int32_t t = std::min(count - taken, v[i]->count);
      v[i]->count -= t;
      taken += t;
      if (v[i]->count <= 0) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
    }
    ++i;
  }
  if (taken > 0) updateWeight();
  if (taken > 0) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(kUpdated, rt::Dynamic(item)));
  return taken;
}

void BaseInventory::updateWeight() {
  double total = 0;
  for (const auto& s : stacks->items())
    if (s && s->item) total += s->item->weight * s->count;
  weight = total >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(std::floor(total));
}

void BaseInventory::changeValue(const rt::Ref<ItemInfo>& item, const rt::String& name, int32_t from, int32_t to) {
  valueChanges->push(rt::Dynamic(rt::make<rt::Anon>(std::initializer_list<std::pair<rt::Atom, rt::Dynamic>>{
      {rt::Atom("item"), rt::Dynamic(item)},
      {rt::Atom("name"), rt::Dynamic(name)},
      {rt::Atom("from"), rt::Dynamic(from)},
      {rt::Atom("to"), rt::Dynamic(to)}})));
}

}  // namespace mining::item

RT_REGISTER(mining::item::BaseInventory, "com.tamsinvoll.mining.item.BaseInventory", rt::EventDispatcher)
void mining::item::BaseInventory::__reflect(rt::ClassBuilder<BaseInventory>& b) {
  b.ctor<>()
      .field("stacks", &BaseInventory::stacks)
      .field("weight", &BaseInventory::weight)
      .field("valueChanges", &BaseInventory::valueChanges)
      .method("changeValue", &BaseInventory::changeValue)
      .staticField("UPDATED", &BaseInventory::UPDATED)
      .method("countItem", &BaseInventory::countItem)
      .method("addItems", &BaseInventory::addItems, rt::opt(false))
      .method("removeItems", &BaseInventory::removeItems);
}
