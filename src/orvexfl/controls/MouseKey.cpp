/*
 * Draws, stores and compares a mouse binding. draw lets AbstractKey paint first, then lays the
 * highlight over it through drawButton, with flash_ct deciding whether it shows this time; save
 * and load carry the button alone.
 */
#include "orvexfl/controls/MouseKey.hpp"

#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

MouseKey::MouseKey(int32_t button, bool flash) : button(button), flash_ct(flash ? 0 : -1) {}

void MouseKey::draw(const rt::Ref<TileLayer>& layer, double x, double y) {
  AbstractKey::draw(layer, x, y);
  // A steady key leaves before the increment; counting up from -1 would turn it into a blinking
  // one.
  if (flash_ct < 0) {
    drawButton(layer, x, y);
    return;
  }
  ++flash_ct;
  // From 0, draws 1 to 30 show the highlight and 31 to 60 hide it; the 60th also sets the counter
  // back to 0.
  if (flash_ct <= 30) drawButton(layer, x, y);
  else if (flash_ct >= 60) flash_ct = 0;
}

void MouseKey::drawButton(const rt::Ref<TileLayer>& layer, double x, double y) {
  if (button == MIDDLE) drawKey(layer, x, y, 4, 4, false, 0);
  else drawKey(layer, x, y, 4, 0, button == RIGHT, 0);
}

void MouseKey::save(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  out->writeByte(button & 0xFF);
}

void MouseKey::load(const rt::Ref<rt::io::Input>& in) {
  if (!in) rt::throwNullReference();
  button = in->readByte();
  flash_ct = -1;
}

bool MouseKey::equals(const rt::Dynamic& other) {
  rt::Ref<MouseKey> k = other.as<MouseKey>();
  // k is null when other is not a MouseKey, which gives false. Blinking is ignored, in line with
  // hashCode.
  return k && k->button == button;
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::MouseKey, "com.tamsinvoll.orvexfl.controls.MouseKey", orvexfl::bindings::AbstractKey)
void orvexfl::bindings::MouseKey::__reflect(rt::ClassBuilder<MouseKey>& b) {
  using K = MouseKey;
  b.ctor<int32_t, bool>(rt::opt(false))
      .field("button", &K::button)
      .field("flash_ct", &K::flash_ct)
      .method("drawButton", &K::drawButton)
      .staticValue("LEFT", LEFT)
      .staticValue("MIDDLE", MIDDLE)
      .staticValue("RIGHT", RIGHT)
      .staticValue("WHEEL", WHEEL);
}
