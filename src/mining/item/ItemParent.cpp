/*
 * Extends the counted item record with a reference to an inventory, leaving all display work to
 * the base class.
 */
#include "mining/item/ItemParent.hpp"

#include "mining/item/BaseInventory.hpp"

namespace mining::item {

// The false is incCount, so the inherited getName shows no count suffix, even for a count of 5.
ItemParent::ItemParent(rt::Ref<BaseInventory> inventory, rt::Ref<ItemInfo> item, int32_t count, int32_t value,
                       rt::String name)
    : ItemValueCt(std::move(item), count, value, std::move(name), false), inventory(std::move(inventory)) {}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemParent, "com.tamsinvoll.mining.item.ItemParent", mining::item::ItemValueCt)
void mining::item::ItemParent::__reflect(rt::ClassBuilder<ItemParent>& b) {
  b.ctor<rt::Ref<BaseInventory>, rt::Ref<ItemInfo>, int32_t, int32_t, rt::String>().field("inventory",
                                                                                       &ItemParent::inventory);
}
