#pragma once
// An event carrying one value of any kind: game objects announce their
// changes with it ("updated", "added", "removed", "set_tile", ...). The payload
// is one field, reachable by name as `data`, `value` and `object`. Never bubbles,
// never cancelable.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class ObjectEvent : public rt::Event {
 public:
  RT_CLASS(ObjectEvent)

  ObjectEvent(rt::Atom type, rt::Dynamic data);
  explicit ObjectEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Dynamic data;

  // The value an event carries when it is an ObjectEvent; null otherwise.
  static rt::Dynamic dataOf(const rt::Ref<rt::Event>& e);
};

}  // namespace orvexfl::events
