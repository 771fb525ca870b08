/*
 * Builds and copies mouse events and registers them by name. Local coordinates, modifiers, button
 * state and wheel delta go through the constructor, while the stage coordinates are plain fields
 * filled in afterwards, so code that creates or copies an event has to set them separately.
 */
#include "platform/events/MouseEvent.hpp"

#include <utility>

namespace platform::events {

// stageX and stageY are not parameters and stay 0 until assigned.
MouseEvent::MouseEvent(rt::Atom type, bool bubbles, bool cancelable, double localX, double localY, bool ctrlKey,
                       bool altKey, bool shiftKey, bool buttonDown, int32_t delta)
    : rt::Event(type, bubbles, cancelable),
      localX(localX),
      localY(localY),
      ctrlKey(ctrlKey),
      altKey(altKey),
      shiftKey(shiftKey),
      buttonDown(buttonDown),
      delta(delta) {}

rt::Ref<rt::Event> MouseEvent::clone() {
  // Carries over everything the constructor accepts; at this point the copy's stage position is
  // still (0, 0).
  auto e = rt::make<MouseEvent>(type, bubbles, cancelable, localX, localY, ctrlKey, altKey, shiftKey, buttonDown,
                                delta);
  // Without these two assignments, the clone of an event at stage (300, 200) would report (0, 0)
  // while its local position was right.
  e->stageX = stageX;
  e->stageY = stageY;
  return e;
}

}  // namespace platform::events

RT_REGISTER(platform::events::MouseEvent, "platform.events.MouseEvent", rt::Event)
void platform::events::MouseEvent::__reflect(rt::ClassBuilder<MouseEvent>& b) {
  // Nine defaults follow the required type. stageX and stageY can be set by name only through
  // their fields.
  b.ctor<rt::Atom, bool, bool, double, double, bool, bool, bool, bool, int32_t>(
      rt::opt(true), rt::opt(false), rt::opt(0.0), rt::opt(0.0), rt::opt(false), rt::opt(false), rt::opt(false),
      rt::opt(false), rt::opt(0))
      .field("localX", &MouseEvent::localX)
      .field("localY", &MouseEvent::localY)
      .field("stageX", &MouseEvent::stageX)
      .field("stageY", &MouseEvent::stageY)
      .field("ctrlKey", &MouseEvent::ctrlKey)
      .field("altKey", &MouseEvent::altKey)
      .field("shiftKey", &MouseEvent::shiftKey)
      .field("buttonDown", &MouseEvent::buttonDown)
      .field("delta", &MouseEvent::delta)
      .staticValue("CLICK", CLICK)
      .staticValue("MOUSE_DOWN", MOUSE_DOWN)
      .staticValue("MOUSE_UP", MOUSE_UP)
      .staticValue("MOUSE_MOVE", MOUSE_MOVE)
      .staticValue("MOUSE_WHEEL", MOUSE_WHEEL)
      .staticValue("RIGHT_MOUSE_DOWN", RIGHT_MOUSE_DOWN)
      .staticValue("RIGHT_MOUSE_UP", RIGHT_MOUSE_UP)
      .staticValue("MIDDLE_MOUSE_DOWN", MIDDLE_MOUSE_DOWN)
      .staticValue("MIDDLE_MOUSE_UP", MIDDLE_MOUSE_UP);
}
