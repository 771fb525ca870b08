/*
 * Builds and copies key events and registers them by name, carrying the key, its character and the
 * modifier state.
 */
#include "platform/events/KeyboardEvent.hpp"

#include <utility>

namespace platform::events {

// charCode comes before keyCode, the reverse of Stage::__keyEvent. Both are int32_t, so a swap
// compiles unnoticed: a lower-case a is charCode 97, keyCode 65.
KeyboardEvent::KeyboardEvent(rt::Atom type, bool bubbles, bool cancelable, int32_t charCode, int32_t keyCode,
                             bool ctrlKey, bool altKey, bool shiftKey)
    : rt::Event(type, bubbles, cancelable),
      charCode(charCode),
      keyCode(keyCode),
      ctrlKey(ctrlKey),
      altKey(altKey),
      shiftKey(shiftKey) {}

// Keeps the constructor's order, character before key, and all three modifiers.
rt::Ref<rt::Event> KeyboardEvent::clone() {
  return rt::make<KeyboardEvent>(type, bubbles, cancelable, charCode, keyCode, ctrlKey, altKey, shiftKey);
}

}  // namespace platform::events

RT_REGISTER(platform::events::KeyboardEvent, "platform.events.KeyboardEvent", rt::Event)
void platform::events::KeyboardEvent::__reflect(rt::ClassBuilder<KeyboardEvent>& b) {
  // The seven defaults repeat the C++ constructor's; only the type must be given.
  b.ctor<rt::Atom, bool, bool, int32_t, int32_t, bool, bool, bool>(
      rt::opt(true), rt::opt(false), rt::opt(0), rt::opt(0), rt::opt(false), rt::opt(false), rt::opt(false))
      .field("charCode", &KeyboardEvent::charCode)
      .field("keyCode", &KeyboardEvent::keyCode)
      .field("ctrlKey", &KeyboardEvent::ctrlKey)
      .field("altKey", &KeyboardEvent::altKey)
      .field("shiftKey", &KeyboardEvent::shiftKey)
      .staticValue("KEY_DOWN", KEY_DOWN)
      .staticValue("KEY_UP", KEY_UP);
}
