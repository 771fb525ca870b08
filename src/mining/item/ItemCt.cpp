/*
 * Answers display questions about a counted item by passing them to its definition; the count
 * plays no part in the answers. Name and icon go through static helpers of Item, which are handed
 * the reference unchecked, while the element and the description lines call the definition itself
 * and throw a null reference error when there is none.
 */
#include "mining/item/ItemCt.hpp"

#include "mining/item/Item.hpp"

namespace mining::item {

rt::Dynamic ItemCt::getName() { return rt::Dynamic(Item::langText(item)); }

rt::Dynamic ItemCt::createIcon() { return rt::Dynamic(Item::_createIcon(item, 0, rt::String(), nullptr)); }

rt::Dynamic ItemCt::getElement() {
  if (!item) rt::throwNullReference();
  return rt::Dynamic(item->getElement());
}

double ItemCt::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                       double y) {
  if (!item) rt::throwNullReference();
  return item->addInfo(target, width, x, y);
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemCt, "com.tamsinvoll.mining.item.ItemCt", rt::Object)
void mining::item::ItemCt::__reflect(rt::ClassBuilder<ItemCt>& b) {
  b.ctor<rt::Ref<ItemInfo>, int32_t>()
      .implements(ItemType::__staticClass())
      .field("item", &ItemCt::item)
      .field("count", &ItemCt::count)
      .method("getName", &ItemCt::getName)
      .method("addInfo", &ItemCt::addInfo)
      .method("getInfo", &ItemCt::getInfo)
      .method("createIcon", &ItemCt::createIcon)
      .method("getElement", &ItemCt::getElement);
}
