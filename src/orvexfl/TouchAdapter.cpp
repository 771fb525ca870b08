/*
 * Turns the stage's mouse events into touch events dispatched on the adapter itself. The
 * constructor hooks the stage listeners, and each of them passes its event to forward, which
 * builds the TEvent, dispatches it and carries a stop back to the mouse event. The static flag is
 * raised while the adapter's listeners run.
 */
#include "orvexfl/TouchAdapter.hpp"

#include "orvexfl/events/TEvent.hpp"
#include "platform/Lib.hpp"

namespace orvexfl {

rt::Ref<TouchAdapter> TouchAdapter::instance;
bool TouchAdapter::__is_action_key = false;

TouchAdapter::TouchAdapter() {
  // A later adapter takes over `instance`, but the stage bindings of the earlier one stay in
  // place.
  instance = rt::Ref<TouchAdapter>(this);
  // The stage holds these bindings, and with them the adapter, for the rest of the run.
  rt::Ref<platform::display::Stage> stage = platform::Lib::current()->get_stage();
  // Priority 1 runs these ahead of stage listeners at the default priority 0, so forward can stop
  // a mouse event before those see it.
  stage->addEventListener(rt::Event::MOUSE_DOWN, rt::bind(this, &TouchAdapter::mouse_down), false, 1);
  stage->addEventListener(rt::Event::MOUSE_UP, rt::bind(this, &TouchAdapter::mouse_up), false, 1);
  stage->addEventListener(rt::Event::MOUSE_MOVE, rt::bind(this, &TouchAdapter::mouse_move), false, 1);
}

void TouchAdapter::mouse_down(const rt::Ref<platform::events::MouseEvent>& e) { forward(TOUCH_DOWN, e); }
void TouchAdapter::mouse_move(const rt::Ref<platform::events::MouseEvent>& e) { forward(TOUCH_MOVE, e); }
void TouchAdapter::mouse_up(const rt::Ref<platform::events::MouseEvent>& e) { forward(TOUCH_UP, e); }

void TouchAdapter::forward(rt::Atom type, const rt::Ref<platform::events::MouseEvent>& e) {
  if (!e) return;
  int32_t modifiers = (e->shiftKey ? events::TEvent::SHIFT : 0) + (e->ctrlKey ? events::TEvent::CONTROL : 0);
  if (e->altKey) modifiers |= events::TEvent::ALT;
  auto t = rt::make<events::TEvent>(type, 0, e->stageX, e->stageY, modifiers);
  dispatchEvent(t);
  // The immediate form also holds back the remaining listeners on the stage itself, not just those
  // further along the event's path.
  if (t->isPropagationStopped()) e->stopImmediatePropagation();
}

bool TouchAdapter::dispatchEvent(const rt::Ref<rt::Event>& e) {
  // The destructor lowers the flag on every way out, including an exception thrown by a listener,
  // so it cannot stay raised after the dispatch.
  struct Lower {
    ~Lower() { __is_action_key = false; }
  } lower;
  __is_action_key = true;
  return rt::EventDispatcher::dispatchEvent(e);
}

}  // namespace orvexfl

RT_REGISTER(orvexfl::TouchAdapter, "com.tamsinvoll.orvexfl.TouchAdapter", rt::EventDispatcher)
void orvexfl::TouchAdapter::__reflect(rt::ClassBuilder<TouchAdapter>& b) {
  b.ctor<>()
      .staticField("instance", &TouchAdapter::instance)
      .staticField("__is_action_key", &TouchAdapter::__is_action_key)
      .method("mouse_down", &TouchAdapter::mouse_down)
      .method("mouse_move", &TouchAdapter::mouse_move)
      .method("mouse_up", &TouchAdapter::mouse_up)
      .method("dispatchEvent", &TouchAdapter::dispatchEvent);
}
