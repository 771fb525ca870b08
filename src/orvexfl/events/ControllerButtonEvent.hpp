#pragma once
// A gamepad button pressed or released ("button_down", "button_up"): gamepad
// `id` and `button` index. Never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class ControllerButtonEvent : public rt::Event {
 public:
  RT_CLASS(ControllerButtonEvent)

  ControllerButtonEvent(rt::Atom type, int32_t id, int32_t button);
  explicit ControllerButtonEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t id = 0;
  int32_t button = 0;
};

}  // namespace orvexfl::events
