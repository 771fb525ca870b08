/*
 * Builds and copies focus events and registers them for use by name. A new field has to be added
 * to the constructor, the clone and the registration alike.
 */
#include "platform/events/FocusEvent.hpp"

#include <utility>

namespace platform::events {

// Parameters and members share names; inside the initialisers the moved relatedObject is the
// parameter.
FocusEvent::FocusEvent(rt::Atom type, bool bubbles, bool cancelable, rt::Ref<rt::Object> relatedObject,
                       bool shiftKey, int32_t keyCode)
    : rt::Event(type, bubbles, cancelable),
      relatedObject(std::move(relatedObject)),
      shiftKey(shiftKey),
      keyCode(keyCode) {}

// The copy refers to the same relatedObject; that object is not duplicated.
rt::Ref<rt::Event> FocusEvent::clone() {
  return rt::make<FocusEvent>(type, bubbles, cancelable, relatedObject, shiftKey, keyCode);
}

}  // namespace platform::events

RT_REGISTER(platform::events::FocusEvent, "platform.events.FocusEvent", rt::Event)
void platform::events::FocusEvent::__reflect(rt::ClassBuilder<FocusEvent>& b) {
  // The type is required; the five defaults repeat those of the C++ constructor and must stay in
  // step with them.
  b.ctor<rt::Atom, bool, bool, rt::Ref<rt::Object>, bool, int32_t>(
      rt::opt(true), rt::opt(false), rt::opt(rt::Dynamic()), rt::opt(false), rt::opt(0))
      .field("relatedObject", &FocusEvent::relatedObject)
      .field("shiftKey", &FocusEvent::shiftKey)
      .field("keyCode", &FocusEvent::keyCode)
      .staticValue("FOCUS_IN", FOCUS_IN)
      .staticValue("FOCUS_OUT", FOCUS_OUT);
}
