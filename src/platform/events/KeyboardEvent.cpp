#include "platform/events/KeyboardEvent.hpp"

#include <utility>

namespace platform::events {

KeyboardEvent::KeyboardEvent(rt::Atom type, bool bubbles, bool cancelable, int32_t charCode, int32_t keyCode,
                             bool ctrlKey, bool altKey, bool shiftKey)
    : rt::Event(type, bubbles, cancelable),
      charCode(charCode),
      keyCode(keyCode),
      ctrlKey(ctrlKey),
      altKey(altKey),
      shiftKey(shiftKey) {}

rt::Ref<rt::Event> KeyboardEvent::clone() {
  return rt::make<KeyboardEvent>(type, bubbles, cancelable, charCode, keyCode, ctrlKey, altKey, shiftKey);
}

}  // namespace platform::events

namespace {
// Reflected construction keeps the C++ defaults for missing or null arguments.
rt::Ref<rt::Object> createKeyboardEvent(rt::Args a) {
  auto flag = [&](size_t i, bool def) { return rt::arg(a, i).isNull() ? def : rt::arg(a, i).toBool(); };
  return rt::make<platform::events::KeyboardEvent>(rt::arg(a, 0).toStringOrNull(), flag(1, true), flag(2, false),
                                                   rt::arg(a, 3).toInt(), rt::arg(a, 4).toInt(), flag(5, false),
                                                   flag(6, false), flag(7, false));
}
}  // namespace

RT_REGISTER(platform::events::KeyboardEvent, "platform.events.KeyboardEvent", rt::Event)
void platform::events::KeyboardEvent::__reflect(rt::ClassBuilder<KeyboardEvent>& b) {
  b.ctorRaw(&createKeyboardEvent)
      .field("charCode", &KeyboardEvent::charCode)
      .field("keyCode", &KeyboardEvent::keyCode)
      .field("ctrlKey", &KeyboardEvent::ctrlKey)
      .field("altKey", &KeyboardEvent::altKey)
      .field("shiftKey", &KeyboardEvent::shiftKey)
      .staticValue("KEY_DOWN", KEY_DOWN)
      .staticValue("KEY_UP", KEY_UP);
}
