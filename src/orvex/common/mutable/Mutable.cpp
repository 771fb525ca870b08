/*
 * Holds the cache and the announcements that the derived values build on. set and update change
 * the cache first and announce afterwards, so a listener that calls get() sees the new state.
 */
#include "orvex/common/mutable/Mutable.hpp"

#include "orvexfl/events/ObjectEvent.hpp"

namespace orvex::common::mutables {

rt::String Mutable::UPDATED = "updated";

rt::Dynamic Mutable::getValue() { return rt::Dynamic(); }

void Mutable::set(const rt::Dynamic& v) {
  // Setting null over a stored value passes this test and empties the cache, so the next get()
  // asks getValue() again.
  if (v == value) return;
  rt::Dynamic old = value;
  value = v;
  announce(old);
}

void Mutable::update() {
  rt::Dynamic old = std::move(value);
  // A moved-from value is not guaranteed to be null, and get() recomputes only on null.
  value = rt::Dynamic();
  announce(old);
}

rt::Dynamic Mutable::get() {
  if (value.isNull()) value = getValue();
  return value;
}

rt::String Mutable::toString() { return get().toString(); }

void Mutable::announce(const rt::Dynamic& old) {
  if (!hasEventListener(UPDATED)) return;
  dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(UPDATED, old));
}

bool Mutable::addPlainListener(rt::Atom type, const rt::Ref<rt::Function>& listener) {
  bool had = hasEventListener(UPDATED);
  rt::EventDispatcher::addEventListener(type, listener);
  // Comparing before and after makes this true only on the step from none to some. A second
  // listener, or one for another event, gives false, so derived values subscribe to their sources
  // once.
  return !had && hasEventListener(UPDATED);
}

bool Mutable::removePlainListener(rt::Atom type, const rt::Ref<rt::Function>& listener) {
  bool had = hasEventListener(UPDATED);
  rt::EventDispatcher::removeEventListener(type, listener);
  return had && !hasEventListener(UPDATED);
}

}  // namespace orvex::common::mutables

RT_REGISTER(orvex::common::mutables::Mutable, "com.tamsinvoll.orvex.common.mutable.Mutable", rt::EventDispatcher)
void orvex::common::mutables::Mutable::__reflect(rt::ClassBuilder<Mutable>& b) {
  b.ctor<>()
      .staticField("UPDATED", &Mutable::UPDATED)
      .field("value", &Mutable::value)
      .method("getValue", &Mutable::getValue)
      .method("set", &Mutable::set)
      .method("update", &Mutable::update)
      .method("get", &Mutable::get);
}
