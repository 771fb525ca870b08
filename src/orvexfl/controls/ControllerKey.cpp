/*
 * Ties a gamepad button number to its glyph cell and stores it as a single byte. Drawing is
 * inherited: the base asks for the cell that setKey left in key_x and key_y, so a button assigned
 * without setKey would keep showing the old glyph.
 */
#include "orvexfl/controls/ControllerKey.hpp"

#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

ControllerKey::ControllerKey(int32_t button) { setKey(button); }

void ControllerKey::setKey(int32_t button) {
  // Glyph cells of buttons 0 to 14, in button order.
  static constexpr int32_t cells[15][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 3}, {0, 4}, {1, 4}, {3, 2},
                                           {4, 2}, {0, 3}, {1, 3}, {2, 2}, {4, 1}, {0, 2}, {1, 2}};
  // The number is kept even when it has no glyph, so equality and hashing still tell such buttons
  // apart.
  key = button;
  // Both bounds guard the table index: button 13 gives cell (0, 2), while 15 and -1 take the
  // fallback.
  if (button >= 0 && button < 15) {
    key_x = cells[button][0];
    key_y = cells[button][1];
  } else {
    key_x = 3;
    key_y = 0;
  }
}

void ControllerKey::save(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  // Only the low eight bits are kept, so 0 to 255 are written unchanged.
  out->writeByte(key & 0xFF);
}

void ControllerKey::load(const rt::Ref<rt::io::Input>& in) {
  if (!in) rt::throwNullReference();
  setKey(in->readByte());
}

bool ControllerKey::equals(const rt::Dynamic& other) {
  rt::Ref<ControllerKey> k = other.as<ControllerKey>();
  return k && k->key == key;
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::ControllerKey, "com.tamsinvoll.orvexfl.controls.ControllerKey",
            orvexfl::bindings::AbstractKey)
void orvexfl::bindings::ControllerKey::__reflect(rt::ClassBuilder<ControllerKey>& b) {
  using K = ControllerKey;
  b.ctor<int32_t>()
      .field("key", &K::key)
      .field("key_x", &K::key_x)
      .field("key_y", &K::key_y)
      .method("setKey", &K::setKey);
}
