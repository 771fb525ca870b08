#include "mining/ui/ItemFound.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> ItemFound::shown;
rt::Ref<rt::Array<rt::Ref<item::ItemInfo>>> ItemFound::onScreen;

ItemFound::ItemFound(rt::Ref<item::ItemInfo> def) : item(std::move(def)) {
  if (shown) shown->push(item);
  joinQueue();
}

void ItemFound::show() {
  if (onScreen) onScreen->push(item);
  NextSprite::show();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemFound, "com.tamsinvoll.mining.ui.ItemFound", mining::ui::NextSprite)
void mining::ui::ItemFound::__reflect(rt::ClassBuilder<mining::ui::ItemFound>& b) {
  using T = mining::ui::ItemFound;
  b.ctor<rt::Ref<mining::item::ItemInfo>>()
      .field("item", &T::item)
      .staticField("shown", &T::shown)
      .staticField("onScreen", &T::onScreen);
}
