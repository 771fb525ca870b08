#pragma once
// A mouse event: buttons ("mouseDown", "mouseUp", "rightMouseDown",
// "rightMouseUp", "middleMouseDown", "middleMouseUp", "click"), motion
// ("mouseMove") and the wheel ("mouseWheel", `delta` lines, positive away
// from the user). The stage hit-tests the display list and sends the event
// to the topmost interactive object under the pointer (the stage when there
// is none); it bubbles from there to the stage. `stageX`/`stageY` are stage
// coordinates, `localX`/`localY` the target's own.

#include <cstdint>

#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class MouseEvent : public rt::Event {
 public:
  RT_CLASS(MouseEvent)

  static inline const rt::Atom CLICK{"click"};
  static inline const rt::Atom MOUSE_DOWN{"mouseDown"};
  static inline const rt::Atom MOUSE_UP{"mouseUp"};
  static inline const rt::Atom MOUSE_MOVE{"mouseMove"};
  static inline const rt::Atom MOUSE_WHEEL{"mouseWheel"};
  static inline const rt::Atom RIGHT_MOUSE_DOWN{"rightMouseDown"};
  static inline const rt::Atom RIGHT_MOUSE_UP{"rightMouseUp"};
  static inline const rt::Atom MIDDLE_MOUSE_DOWN{"middleMouseDown"};
  static inline const rt::Atom MIDDLE_MOUSE_UP{"middleMouseUp"};

  explicit MouseEvent(rt::Atom type, bool bubbles = true, bool cancelable = false, double localX = 0,
                      double localY = 0, bool ctrlKey = false, bool altKey = false, bool shiftKey = false,
                      bool buttonDown = false, int32_t delta = 0);
  explicit MouseEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  double localX = 0;
  double localY = 0;
  double stageX = 0;
  double stageY = 0;
  bool ctrlKey = false;
  bool altKey = false;
  bool shiftKey = false;
  bool buttonDown = false;
  int32_t delta = 0;

  rt::Ref<rt::Event> clone() override;
};

}  // namespace platform::events
