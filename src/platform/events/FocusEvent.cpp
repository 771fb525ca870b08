#include "platform/events/FocusEvent.hpp"

#include <utility>

namespace platform::events {

FocusEvent::FocusEvent(rt::Atom type, bool bubbles, bool cancelable, rt::Ref<rt::Object> relatedObject,
                       bool shiftKey, int32_t keyCode)
    : rt::Event(type, bubbles, cancelable),
      relatedObject(std::move(relatedObject)),
      shiftKey(shiftKey),
      keyCode(keyCode) {}

rt::Ref<rt::Event> FocusEvent::clone() {
  return rt::make<FocusEvent>(type, bubbles, cancelable, relatedObject, shiftKey, keyCode);
}

}  // namespace platform::events

namespace {
// Reflected construction keeps the C++ defaults for missing or null arguments.
rt::Ref<rt::Object> createFocusEvent(rt::Args a) {
  auto flag = [&](size_t i, bool def) { return rt::arg(a, i).isNull() ? def : rt::arg(a, i).toBool(); };
  return rt::make<platform::events::FocusEvent>(rt::arg(a, 0).toStringOrNull(), flag(1, true), flag(2, false),
                                                rt::Ref<rt::Object>(rt::arg(a, 3).object()), flag(4, false),
                                                rt::arg(a, 5).toInt());
}
}  // namespace

RT_REGISTER(platform::events::FocusEvent, "platform.events.FocusEvent", rt::Event)
void platform::events::FocusEvent::__reflect(rt::ClassBuilder<FocusEvent>& b) {
  b.ctorRaw(&createFocusEvent)
      .field("relatedObject", &FocusEvent::relatedObject)
      .field("shiftKey", &FocusEvent::shiftKey)
      .field("keyCode", &FocusEvent::keyCode)
      .staticValue("FOCUS_IN", FOCUS_IN)
      .staticValue("FOCUS_OUT", FOCUS_OUT);
}
