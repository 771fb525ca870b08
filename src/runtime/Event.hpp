#pragma once
// An event sent through an EventDispatcher: its type name, whether it bubbles
// and whether its default action may be cancelled, the object it was sent to
// (`target`), the object whose listeners are running (`currentTarget`) and
// the phase of delivery. Listeners stop the delivery with stopPropagation /
// stopImmediatePropagation and cancel the default action with preventDefault.
//
// Events are short-lived values, so target and currentTarget are strong
// references. An event may be dispatched again after a dispatch (or from a
// listener, forwarding it): each dispatch starts it afresh (see
// EventDispatcher::dispatchEvent).

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace rt {

class Event : public Object {
 public:
  RT_CLASS(Event)

  // Phases (eventPhase).
  static constexpr int32_t CAPTURING_PHASE = 1;
  static constexpr int32_t AT_TARGET = 2;
  static constexpr int32_t BUBBLING_PHASE = 3;

  // Event types the platform sends (also statics of the reflected class).
  static constexpr const char* ENTER_FRAME = "enterFrame";
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* RESIZE = "resize";
  static constexpr const char* COMPLETE = "complete";
  static constexpr const char* FULLSCREEN = "fullScreen";
  static constexpr const char* FOCUS_IN = "focusIn";
  static constexpr const char* FOCUS_OUT = "focusOut";
  static constexpr const char* SOUND_COMPLETE = "soundComplete";
  static constexpr const char* CHANGE = "change";
  static constexpr const char* KEY_DOWN = "keyDown";
  static constexpr const char* KEY_UP = "keyUp";
  static constexpr const char* MOUSE_DOWN = "mouseDown";
  static constexpr const char* MOUSE_UP = "mouseUp";
  static constexpr const char* MOUSE_MOVE = "mouseMove";
  static constexpr const char* MOUSE_WHEEL = "mouseWheel";
  static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
  static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
  static constexpr const char* TEXT_INPUT = "textInput";

  explicit Event(String type, bool bubbles = false, bool cancelable = false);
  // Blank instance for creation by name without construction.
  explicit Event(EmptyTag) {}

  String type;
  bool bubbles = false;
  bool cancelable = false;
  Ref<Object> target;
  Ref<Object> currentTarget;
  int32_t eventPhase = AT_TARGET;

  // Listeners of the current dispatcher still run; the event goes no further.
  void stopPropagation() { propagationStopped_ = true; }
  // No further listener runs, not even on the current dispatcher.
  void stopImmediatePropagation() {
    propagationStopped_ = true;
    immediateStopped_ = true;
  }
  // Cancels the default action; has no effect on an event that is not cancelable.
  void preventDefault() {
    if (cancelable) defaultPrevented_ = true;
  }
  bool isDefaultPrevented() const { return defaultPrevented_; }
  bool isPropagationStopped() const { return propagationStopped_; }
  bool isImmediatePropagationStopped() const { return immediateStopped_; }

  // A new event of the same type and flags, not yet dispatched. Subclasses
  // override it to copy their own fields.
  virtual Ref<Event> clone();
  // "[Event type="change" bubbles=false cancelable=false]", with the class's
  // short name in front.
  String toString() override;

 private:
  friend class EventDispatcher;

  bool propagationStopped_ = false;
  bool immediateStopped_ = false;
  bool defaultPrevented_ = false;
  bool dispatched_ = false;  // has been through a dispatch: the next one starts it afresh
  int32_t activeDispatches_ = 0;  // dispatches of this event now running (forwarding nests them)
};

}  // namespace rt
