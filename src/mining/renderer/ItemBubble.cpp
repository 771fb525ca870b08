#include "mining/renderer/ItemBubble.hpp"

#include "runtime/Reflect.hpp"

namespace mining::renderer {

ItemBubble::ItemBubble(double x, double y, const rt::Ref<rt::Object>& owner) : owner_(owner) {
  set_x(x);
  set_y(y);
  set_visible(false);
}

void ItemBubble::turn() {
  static const rt::Atom kNext("getNextItem");
  elapsed = 0;
  rt::Ref<rt::Object> owner = owner_.lock();
  item = owner ? rt::Reflect::callField(rt::Dynamic(owner), kNext, {}).as<item::ItemInfo>() : nullptr;
  set_visible(item != nullptr);
}

void ItemBubble::advanceFrame(double delta) {
  LerpSpriteFL::advanceFrame(delta);
  if (!(delta > 0)) return;
  elapsed += delta;
  if (elapsed >= TURN) turn();
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::ItemBubble, "com.tamsinvoll.mining.renderer.ItemBubble", lerps::LerpSpriteFL)
void mining::renderer::ItemBubble::__reflect(rt::ClassBuilder<mining::renderer::ItemBubble>& b) {
  using T = mining::renderer::ItemBubble;
  b.ctor<double, double, rt::Ref<rt::Object>>()
      .field("item", &T::item)
      .field("elapsed", &T::elapsed)
      .property("owner", &T::get_owner, nullptr)
      .method("turn", &T::turn)
      .staticValue("TURN", rt::Dynamic(T::TURN));
}
