#pragma once
// An event carrying one float (an area's "tick" with the frame delta, queue
// "progress"). Never bubbles, never cancelable.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class FloatEvent : public rt::Event {
 public:
  RT_CLASS(FloatEvent)

  FloatEvent(rt::Atom type, double value);
  explicit FloatEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  double value = 0;
};

}  // namespace orvexfl::events
