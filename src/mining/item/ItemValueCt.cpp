/*
 * Presents a counted item record by handing its definition, value and custom name to the item
 * display functions. The count affects only the name, and only when incCount is set.
 */
#include "mining/item/ItemValueCt.hpp"

#include "mining/item/Item.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Concat.hpp"

namespace mining::item {

rt::Dynamic ItemValueCt::getName() {
  rt::Ref<ItemMutable> shown = rt::make<ItemMutable>(Item::langText(item), name);
  // Any count but 1 gets the suffix, so 0 shows as " x0" and 3 as " x3".
  if (incCount && count != 1)
    return rt::Dynamic(rt::make<orvex::common::mutables::Concat>(
        shown, rt::String(" x") + orvex::common::Utils::largeNumberFormat(count)));
  return rt::Dynamic(shown);
}

rt::Dynamic ItemValueCt::createIcon() { return rt::Dynamic(Item::_createIcon(item, value, name, nullptr)); }

rt::Dynamic ItemValueCt::getElement() {
  // A record without a definition raises the runtime's null reference error instead of
  // dereferencing null.
  if (!item) rt::throwNullReference();
  return rt::Dynamic(item->_getElement(name));
}

double ItemValueCt::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width,
                            double x, double y) {
  if (!item) rt::throwNullReference();
  return item->_addInfo(target, width, x, y, value, name);
}

// The count is not carried over: a record of 5 still gives a single item.
rt::Ref<Item> ItemValueCt::asItem() { return rt::make<Item>(item, value, name); }

}  // namespace mining::item

RT_REGISTER(mining::item::ItemValueCt, "com.tamsinvoll.mining.item.ItemValueCt", mining::item::ItemCt)
void mining::item::ItemValueCt::__reflect(rt::ClassBuilder<ItemValueCt>& b) {
  // Only the last argument, incCount, may be omitted by callers that construct through reflection.
  b.ctor<rt::Ref<ItemInfo>, int32_t, int32_t, rt::String, bool>(rt::opt(false))
      .field("value", &ItemValueCt::value)
      .field("name", &ItemValueCt::name)
      .field("incCount", &ItemValueCt::incCount)
      .method("asItem", &ItemValueCt::asItem);
}
