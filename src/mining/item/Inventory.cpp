#include "mining/item/Inventory.hpp"

#include "runtime/Throw.hpp"

namespace mining::item {

rt::Ref<rt::Array<rt::Ref<ItemCt>>> Inventory::getItems(const rt::Dynamic& filter, const rt::Dynamic& filter2) {
  if (!filter.isNull() || !filter2.isNull()) rt::throwString("Inventory filters are not available yet");
  auto out = rt::make<rt::Array<rt::Ref<ItemCt>>>();
  for (const auto& s : stacks->items())
    if (s && s->count > 0) out->push(rt::make<ItemCt>(s->item, s->count));
  return out;
}

}  // namespace mining::item

RT_REGISTER(mining::item::Inventory, "com.tamsinvoll.mining.item.Inventory", mining::item::BaseInventory)
void mining::item::Inventory::__reflect(rt::ClassBuilder<Inventory>& b) {
  b.ctor<>().method("getItems", &Inventory::getItems, rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()));
}
