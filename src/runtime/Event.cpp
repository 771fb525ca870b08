/*
 * Builds, copies and prints events, and registers the members and type names that are reachable by
 * name. Delivery state is left at its defaults here; EventDispatcher, a friend, fills it in while
 * dispatching.
 */
#include "runtime/Event.hpp"

#include <utility>

#include "runtime/ClassInfo.hpp"

namespace rt {

// The target stays null, so the first dispatch sets it; one assigned before that first dispatch is
// kept.
Event::Event(Atom type, bool bubbles, bool cancelable)
    : type(type), bubbles(bubbles), cancelable(cancelable) {}

// Goes through the constructor, so target, phase, and the stopped and prevented flags start fresh.
// A subclass without its own override yields a plain Event.
Ref<Event> Event::clone() { return make<Event>(type, bubbles, cancelable); }

String Event::toString() {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  // Each + needs a String on one side, since two bare literals cannot be added.
  return "[" + __class()->shortName() + " type=\"" + type.str() + "\" bubbles=" + flag(bubbles) +
         " cancelable=" + flag(cancelable) + "]";
}

RT_REGISTER(Event, "platform.events.Event", Object)
void Event::__reflect(ClassBuilder<Event>& b) {
  // The private flags are exposed only through their query methods. Type constants are registered
  // as strings, not Atoms, and a new one in the header needs its own staticValue line here.
  b.ctor<Atom, bool, bool>()
      .field("type", &Event::type)
      .field("bubbles", &Event::bubbles)
      .field("cancelable", &Event::cancelable)
      .field("target", &Event::target)
      .field("currentTarget", &Event::currentTarget)
      .field("eventPhase", &Event::eventPhase)
      .method("stopPropagation", &Event::stopPropagation)
      .method("stopImmediatePropagation", &Event::stopImmediatePropagation)
      .method("preventDefault", &Event::preventDefault)
      .method("isDefaultPrevented", &Event::isDefaultPrevented)
      .method("isPropagationStopped", &Event::isPropagationStopped)
      .method("isImmediatePropagationStopped", &Event::isImmediatePropagationStopped)
      .method("clone", &Event::clone)
      .method("toString", &Event::toString)
      .staticValue("ENTER_FRAME", ENTER_FRAME.str())
      .staticValue("ADDED_TO_STAGE", ADDED_TO_STAGE.str())
      .staticValue("REMOVED_FROM_STAGE", REMOVED_FROM_STAGE.str())
      .staticValue("RESIZE", RESIZE.str())
      .staticValue("COMPLETE", COMPLETE.str())
      .staticValue("FULLSCREEN", FULLSCREEN.str())
      .staticValue("FOCUS_IN", FOCUS_IN.str())
      .staticValue("FOCUS_OUT", FOCUS_OUT.str())
      .staticValue("SOUND_COMPLETE", SOUND_COMPLETE.str())
      .staticValue("CHANGE", CHANGE.str())
      .staticValue("KEY_DOWN", KEY_DOWN.str())
      .staticValue("KEY_UP", KEY_UP.str())
      .staticValue("MOUSE_DOWN", MOUSE_DOWN.str())
      .staticValue("MOUSE_UP", MOUSE_UP.str())
      .staticValue("MOUSE_MOVE", MOUSE_MOVE.str())
      .staticValue("MOUSE_WHEEL", MOUSE_WHEEL.str())
      .staticValue("RIGHT_MOUSE_DOWN", RIGHT_MOUSE_DOWN.str())
      .staticValue("RIGHT_MOUSE_UP", RIGHT_MOUSE_UP.str())
      .staticValue("TEXT_INPUT", TEXT_INPUT.str());
}

}  // namespace rt
