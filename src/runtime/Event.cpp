#include "runtime/Event.hpp"

#include <utility>

#include "runtime/ClassInfo.hpp"

namespace rt {

Event::Event(String type, bool bubbles, bool cancelable)
    : type(std::move(type)), bubbles(bubbles), cancelable(cancelable) {}

Ref<Event> Event::clone() { return make<Event>(type, bubbles, cancelable); }

String Event::toString() {
  auto flag = [](bool b) { return b ? "true" : "false"; };
  return "[" + __class()->shortName() + " type=\"" + type + "\" bubbles=" + flag(bubbles) +
         " cancelable=" + flag(cancelable) + "]";
}

RT_REGISTER(Event, "platform.events.Event", Object)
void Event::__reflect(ClassBuilder<Event>& b) {
  b.ctor<String, bool, bool>()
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
      .staticValue("ENTER_FRAME", ENTER_FRAME)
      .staticValue("ADDED_TO_STAGE", ADDED_TO_STAGE)
      .staticValue("REMOVED_FROM_STAGE", REMOVED_FROM_STAGE)
      .staticValue("RESIZE", RESIZE)
      .staticValue("COMPLETE", COMPLETE)
      .staticValue("FULLSCREEN", FULLSCREEN)
      .staticValue("FOCUS_IN", FOCUS_IN)
      .staticValue("FOCUS_OUT", FOCUS_OUT)
      .staticValue("SOUND_COMPLETE", SOUND_COMPLETE)
      .staticValue("CHANGE", CHANGE)
      .staticValue("KEY_DOWN", KEY_DOWN)
      .staticValue("KEY_UP", KEY_UP)
      .staticValue("MOUSE_DOWN", MOUSE_DOWN)
      .staticValue("MOUSE_UP", MOUSE_UP)
      .staticValue("MOUSE_MOVE", MOUSE_MOVE)
      .staticValue("MOUSE_WHEEL", MOUSE_WHEEL)
      .staticValue("RIGHT_MOUSE_DOWN", RIGHT_MOUSE_DOWN)
      .staticValue("RIGHT_MOUSE_UP", RIGHT_MOUSE_UP)
      .staticValue("TEXT_INPUT", TEXT_INPUT);
}

}  // namespace rt
