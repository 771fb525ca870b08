#include "platform/events/TextEvent.hpp"

#include <utility>

namespace platform::events {

TextEvent::TextEvent(rt::Atom type, bool bubbles, bool cancelable, rt::String text)
    : rt::Event(type, bubbles, cancelable), text(std::move(text)) {}

rt::Ref<rt::Event> TextEvent::clone() { return rt::make<TextEvent>(type, bubbles, cancelable, text); }

}  // namespace platform::events

namespace {
// Reflected construction keeps the C++ defaults for missing or null arguments.
rt::Ref<rt::Object> createTextEvent(rt::Args a) {
  const rt::Dynamic& b = rt::arg(a, 1);
  const rt::Dynamic& t = rt::arg(a, 3);
  return rt::make<platform::events::TextEvent>(rt::arg(a, 0).toStringOrNull(), b.isNull() ? true : b.toBool(),
                                               rt::arg(a, 2).toBool(), t.isNull() ? rt::String("") : t.toString());
}
}  // namespace

RT_REGISTER(platform::events::TextEvent, "platform.events.TextEvent", rt::Event)
void platform::events::TextEvent::__reflect(rt::ClassBuilder<TextEvent>& b) {
  b.ctorRaw(&createTextEvent).field("text", &TextEvent::text).staticValue("TEXT_INPUT", TEXT_INPUT);
}
