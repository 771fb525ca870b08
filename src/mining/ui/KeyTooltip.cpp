#include "mining/ui/KeyTooltip.hpp"

namespace mining::ui {

KeyTooltip::KeyTooltip(rt::Ref<rt::Function> cb, rt::Ref<orvex::common::mutables::Mutable> t, rt::String k, double x,
                       double y, int32_t c, int32_t b)
    : callback(std::move(cb)), text(std::move(t)), key(std::move(k)), color(c), bg(b) {
  set_x(x);
  set_y(y);
}

void KeyTooltip::use() {
  if (callback) rt::callFunction(rt::Dynamic(callback), {});
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::KeyTooltip, "com.tamsinvoll.mining.ui.KeyTooltip", lerps::LerpSprite)
void mining::ui::KeyTooltip::__reflect(rt::ClassBuilder<KeyTooltip>& b) {
  using C = KeyTooltip;
  b.ctor<rt::Ref<rt::Function>, rt::Ref<orvex::common::mutables::Mutable>, rt::String, double, double, int32_t,
         int32_t>(rt::opt(0xFFFFFF), rt::opt(static_cast<int32_t>(0xFF000000u)))
      .field("callback", &C::callback)
      .field("text", &C::text)
      .field("key", &C::key)
      .field("color", &C::color)
      .field("bg", &C::bg)
      .method("use", &C::use);
}
