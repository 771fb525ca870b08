/*
 * Registers the entry under its runtime name and declares InfoItem as an interface, because the
 * registered base is only rt::Object.
 */
#include "mining/ui/TextItem.hpp"

RT_REGISTER(mining::ui::TextItem, "com.tamsinvoll.mining.ui.TextItem", rt::Object)
void mining::ui::TextItem::__reflect(rt::ClassBuilder<TextItem>& b) {
  using T = TextItem;
  b.ctor<>()
      .implements(mining::item::InfoItem::__staticClass())
      .method("getName", &T::getName)
      .method("createIcon", &T::createIcon)
      .method("getElement", &T::getElement)
      .method("addInfo", &T::addInfo);
}
