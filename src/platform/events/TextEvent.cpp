/*
 * Builds and copies text input events and registers them by name, with the typed text as the only
 * payload.
 */
#include "platform/events/TextEvent.hpp"

#include <utility>

namespace platform::events {

// The text is taken by value and moved into the member, which the initialiser sets from the
// parameter of the same name.
TextEvent::TextEvent(rt::Atom type, bool bubbles, bool cancelable, rt::String text)
    : rt::Event(type, bubbles, cancelable), text(std::move(text)) {}

rt::Ref<rt::Event> TextEvent::clone() { return rt::make<TextEvent>(type, bubbles, cancelable, text); }

}  // namespace platform::events

RT_REGISTER(platform::events::TextEvent, "platform.events.TextEvent", rt::Event)
void platform::events::TextEvent::__reflect(rt::ClassBuilder<TextEvent>& b) {
  // The type is required; an event made without text carries an empty string.
  b.ctor<rt::Atom, bool, bool, rt::String>(rt::opt(true), rt::opt(false), rt::opt(""))
      .field("text", &TextEvent::text)
      .staticValue("TEXT_INPUT", TEXT_INPUT);
}
