/*
 * Builds and copies the full-screen event and registers it by name; its two flags travel through
 * the constructor, which the clone uses as well.
 */
#include "platform/events/FullScreenEvent.hpp"

#include <utility>

namespace platform::events {

FullScreenEvent::FullScreenEvent(rt::Atom type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
    : rt::Event(type, bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}

// Four bools go by position, so swapping two of them would still compile and give a wrong copy.
rt::Ref<rt::Event> FullScreenEvent::clone() {
  return rt::make<FullScreenEvent>(type, bubbles, cancelable, fullScreen, interactive);
}

}  // namespace platform::events

RT_REGISTER(platform::events::FullScreenEvent, "platform.events.FullScreenEvent", rt::Event)
void platform::events::FullScreenEvent::__reflect(rt::ClassBuilder<FullScreenEvent>& b) {
  b.ctor<rt::Atom, bool, bool, bool, bool>()
      .field("fullScreen", &FullScreenEvent::fullScreen)
      .field("interactive", &FullScreenEvent::interactive)
      .staticValue("FULL_SCREEN", FULL_SCREEN);
}
