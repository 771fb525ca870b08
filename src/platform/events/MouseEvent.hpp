#pragma once
// A mouse event: buttons ("mouseDown", "mouseUp", "rightMouseDown",
// "rightMouseUp", "middleMouseDown", "middleMouseUp", "click"), motion
// ("mouseMove") and the wheel ("mouseWheel", `delta` lines, positive away
// from the user). The stage hit-tests the display list and sends the event
// to the topmost interactive object under the pointer (the stage when there
// is none); it bubbles from there to the stage. `stageX`/`stageY` are stage
// coordinates, `localX`/`localY` the target's own.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace platform::events {

class MouseEvent : public rt::Event {
 public:
  RT_CLASS(MouseEvent)

  static constexpr const char* CLICK = "click";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
  static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
  static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";

  explicit MouseEvent(rt::String type, bool bubbles = true, bool cancelable = false, double localX = 0,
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
