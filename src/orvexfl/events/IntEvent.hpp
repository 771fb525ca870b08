#pragma once
// An event carrying one integer (NPC idle changes, hotkeys, colours). Never
// bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class IntEvent : public rt::Event {
 public:
  RT_CLASS(IntEvent)

  IntEvent(rt::Atom type, int32_t value);
  explicit IntEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t value = 0;
};

}  // namespace orvexfl::events
