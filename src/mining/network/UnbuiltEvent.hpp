#pragma once
// A network event that a watcher decided to send but whose class this
// program does not have yet: its kind (the event's class name, without the
// package) and the values it would have been built with, in constructor
// order. `build` makes the event by its class name when the class exists, so
// a watcher sends the real event as soon as the class is linked in and keeps
// an `UnbuiltEvent` record only until then.

#include <initializer_list>

#include "mining/network/event/NetworkEvent.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"

namespace mining::network {

class UnbuiltEvent : public rt::Object {
 public:
  RT_CLASS(UnbuiltEvent)

  UnbuiltEvent() = default;
  UnbuiltEvent(rt::String kind, rt::Ref<rt::DynArray> values) : kind(std::move(kind)), values(std::move(values)) {}

  // The event's class name, e.g. "RemoveStructure".
  rt::String kind;
  // The constructor's values, in order.
  rt::Ref<rt::DynArray> values = rt::make<rt::DynArray>();

  // The event `kind` of the event package made with `values`, or null when
  // the class is missing or cannot be made from them.
  static rt::Ref<event::NetworkEvent> build(const char* kind, std::initializer_list<rt::Dynamic> values);
  // A watcher's send of the event `kind`: built, it goes to `send`; else,
  // unless the session's sends are blocked now, it is appended to `kept`.
  static void sendOrKeep(const rt::Ref<rt::Function>& send, const rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>>& kept,
                         const char* kind, std::initializer_list<rt::Dynamic> values);
};

}  // namespace mining::network
