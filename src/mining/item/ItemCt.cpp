#include "mining/item/ItemCt.hpp"

RT_REGISTER(mining::item::ItemCt, "com.tamsinvoll.mining.item.ItemCt", rt::Object)
void mining::item::ItemCt::__reflect(rt::ClassBuilder<ItemCt>& b) {
  b.ctor<rt::Ref<ItemInfo>, int32_t>().field("item", &ItemCt::item).field("count", &ItemCt::count);
}
