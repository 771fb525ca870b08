#pragma once
// Keyboard focus moving ("focusIn" on the object that gains it, "focusOut"
// on the one that loses it); `relatedObject` is the other party, null when
// there is none. Both bubble to the stage.

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class FocusEvent : public rt::Event {
 public:
  RT_CLASS(FocusEvent)

  static inline const rt::Atom FOCUS_IN{"focusIn"};
  static inline const rt::Atom FOCUS_OUT{"focusOut"};

  explicit FocusEvent(rt::Atom type, bool bubbles = true, bool cancelable = false,
                      rt::Ref<rt::Object> relatedObject = nullptr, bool shiftKey = false, int32_t keyCode = 0);
  explicit FocusEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> relatedObject;
  bool shiftKey = false;
  int32_t keyCode = 0;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events
