#pragma once
// The one dispatcher of touch-like input. It listens to the stage's mouse
// events ("mouseDown", "mouseUp", "mouseMove", priority 1: after the target's
// and its ancestors' own listeners, before stage listeners of priority 0) and
// announces each as a TEvent "touch_down" / "touch_up" / "touch_move" (id 0,
// stage coordinates, modifiers shift 1 + control 2 + alt 4). When a listener
// stops the touch event (either kind of stop), the mouse event's immediate
// propagation is stopped too. Buttons, windows and the clickable controls
// listen here instead of to the mouse.
//
// While it dispatches, `__is_action_key` is true; afterwards it is false
// (not the value it had before), also when a listener throws.
//
// Created once by the application's constructor (`instance`); it never
// removes its stage listeners.

#include "platform/events/MouseEvent.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace orvexfl {

class TouchAdapter : public rt::EventDispatcher {
 public:
  RT_CLASS(TouchAdapter)

  static inline const rt::Atom TOUCH_DOWN{"touch_down"};
  static inline const rt::Atom TOUCH_MOVE{"touch_move"};
  static inline const rt::Atom TOUCH_UP{"touch_up"};

  static rt::Ref<TouchAdapter> instance;
  static bool __is_action_key;

  TouchAdapter();
  // Blank instance for creation by name: not registered anywhere.
  explicit TouchAdapter(rt::EmptyTag) {}

  void mouse_down(const rt::Ref<platform::events::MouseEvent>& e);
  void mouse_move(const rt::Ref<platform::events::MouseEvent>& e);
  void mouse_up(const rt::Ref<platform::events::MouseEvent>& e);

  bool dispatchEvent(const rt::Ref<rt::Event>& e) override;

 private:
  void forward(rt::Atom type, const rt::Ref<platform::events::MouseEvent>& e);
};

}  // namespace orvexfl
