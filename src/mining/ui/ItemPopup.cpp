#include "mining/ui/ItemPopup.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<ItemPopup>>> ItemPopup::shown;

ItemPopup::ItemPopup(const rt::Dynamic& what, int32_t n, double x) : item(what), count(n), offset(x) {
  if (shown) shown->push(rt::Ref<ItemPopup>(this));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::ItemPopup, "com.tamsinvoll.mining.ui.ItemPopup", rt::Object)
void mining::ui::ItemPopup::__reflect(rt::ClassBuilder<ItemPopup>& b) {
  using T = ItemPopup;
  b.ctor<rt::Dynamic, int32_t, double>(rt::opt(0.0))
      .field("item", &T::item)
      .field("count", &T::count)
      .field("offset", &T::offset)
      .method("showsCount", &T::showsCount)
      .staticField("shown", &T::shown);
}
