#pragma once
// A gamepad stick or axis moved ("axis_move"): gamepad `id`, `axis`, and its
// position `x`, `y`. Never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class ControllerAxisEvent : public rt::Event {
 public:
  RT_CLASS(ControllerAxisEvent)

  ControllerAxisEvent(rt::Atom type, int32_t id, int32_t axis, double x, double y);
  explicit ControllerAxisEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t id = 0;
  int32_t axis = 0;
  double x = 0;
  double y = 0;
};

}  // namespace orvexfl::events
