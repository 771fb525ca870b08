#include "mining/item/CompoundInventory.hpp"

#include <algorithm>

#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::item {

namespace {
const rt::Atom kUpdated("updated");
}

CompoundInventory::CompoundInventory(rt::Ref<rt::Array<rt::Ref<BaseInventory>>> list)
    : inventories(list ? std::move(list) : rt::make<rt::Array<rt::Ref<BaseInventory>>>()) {
  rt::WeakRef<CompoundInventory> self(this);
  relay_ = rt::nativeFunction([self](rt::Args a) {
    if (rt::Ref<CompoundInventory> c = self.lock()) {
      auto e = a.empty() ? nullptr : a[0].as<orvexfl::events::ObjectEvent>();
      c->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(kUpdated, e ? e->data : rt::Dynamic()));
    }
    return rt::Dynamic();
  });
  for (const rt::Ref<BaseInventory>& m : inventories->items())
    if (m) m->addEventListener(kUpdated, relay_);
}

int32_t CompoundInventory::countItem(const rt::Ref<ItemInfo>& item) {
  int64_t n = 0;
  for (const rt::Ref<BaseInventory>& m : inventories->items())
    if (m) n += m->countItem(item);
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

int32_t CompoundInventory::addItems(const rt::Ref<ItemInfo>& item, int32_t count, bool flag) {
  int32_t added = 0;
  for (const rt::Ref<BaseInventory>& m : inventories->items()) {
    if (added >= count) break;
    if (m) added += m->addItems(item, count - added, flag);
  }
  return added;
}

int32_t CompoundInventory::removeItems(const rt::Ref<ItemInfo>& item, int32_t count) {
  int32_t taken = 0;
  for (const rt::Ref<BaseInventory>& m : inventories->items()) {
    if (taken >= count) break;
    if (m) taken += m->removeItems(item, count - taken);
  }
  return taken;
}

void CompoundInventory::destroy() {
  if (!relay_) return;
  for (const rt::Ref<BaseInventory>& m : inventories->items())
    if (m) m->removeEventListener(kUpdated, relay_);
  relay_ = nullptr;
}

}  // namespace mining::item

RT_REGISTER(mining::item::CompoundInventory, "com.tamsinvoll.mining.item.CompoundInventory",
            mining::item::BaseInventory)
void mining::item::CompoundInventory::__reflect(rt::ClassBuilder<mining::item::CompoundInventory>& b) {
  using C = mining::item::CompoundInventory;
  b.ctor<rt::Ref<rt::Array<rt::Ref<mining::item::BaseInventory>>>>()
      .field("inventories", &C::inventories)
      .method("destroy", &C::destroy);
}
