#include "mining/ui/MultiItemPopup.hpp"

#include "runtime/Reflect.hpp"

namespace mining::ui {

rt::Ref<ItemPopup> MultiItemPopup::show(const rt::Dynamic& entries, int32_t n, int32_t factor) {
  static const rt::Atom kHasNext("hasNext"), kNext("next"), kItem("item"), kCount("count");
  rt::Ref<ItemPopup> last;
  const rt::Dynamic it = rt::Reflect::iterator(entries);
  double x = (n - 1) * 16 / 2.0;
  while (rt::Reflect::callField(it, kHasNext, {}).toBool()) {
    const rt::Dynamic entry = rt::Reflect::callField(it, kNext, {});
    const rt::Dynamic item = rt::Reflect::field(entry, kItem);
    last = rt::make<ItemPopup>(item, rt::Reflect::field(entry, kCount).toInt() * factor, x);
    x -= 16;
  }
  return last;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::MultiItemPopup, "com.tamsinvoll.mining.ui.MultiItemPopup", rt::Object)
void mining::ui::MultiItemPopup::__reflect(rt::ClassBuilder<MultiItemPopup>& b) {
  b.staticMethod("show", &MultiItemPopup::show, rt::opt(1));
}
