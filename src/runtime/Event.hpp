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

#include "runtime/Atom.hpp"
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
  // Interned once: listener lookup compares them by pointer. Inline, so
  // every file that includes this header sees them built before its own
  // statics.
  static inline const Atom ENTER_FRAME{"enterFrame"};
  static inline const Atom ADDED_TO_STAGE{"addedToStage"};
  static inline const Atom REMOVED_FROM_STAGE{"removedFromStage"};
  static inline const Atom RESIZE{"resize"};
  static inline const Atom COMPLETE{"complete"};
  static inline const Atom FULLSCREEN{"fullScreen"};
  static inline const Atom FOCUS_IN{"focusIn"};
  static inline const Atom FOCUS_OUT{"focusOut"};
  static inline const Atom SOUND_COMPLETE{"soundComplete"};
  static inline const Atom CHANGE{"change"};
  static inline const Atom KEY_DOWN{"keyDown"};
  static inline const Atom KEY_UP{"keyUp"};
  static inline const Atom MOUSE_DOWN{"mouseDown"};
  static inline const Atom MOUSE_UP{"mouseUp"};
  static inline const Atom MOUSE_MOVE{"mouseMove"};
  static inline const Atom MOUSE_WHEEL{"mouseWheel"};
  static inline const Atom RIGHT_MOUSE_DOWN{"rightMouseDown"};
  static inline const Atom RIGHT_MOUSE_UP{"rightMouseUp"};
  static inline const Atom TEXT_INPUT{"textInput"};

  explicit Event(Atom type, bool bubbles = false, bool cancelable = false);
  // Blank instance for creation by name without construction.
  explicit Event(EmptyTag) {}

  // The type name; scripts read and write it as a string.
  Atom type;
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
