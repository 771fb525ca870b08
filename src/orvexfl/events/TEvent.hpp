#pragma once
// A touch-like pointer event ("touch_down", "touch_move", "touch_up") in stage
// coordinates. `id` names the pointer; `modifiers` is a bit set of the keys
// held: SHIFT 1, CONTROL 2, ALT 4. Never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class TEvent : public rt::Event {
 public:
  RT_CLASS(TEvent)

  // Bits of `modifiers` (C++ only; the reflected class has no constants).
  static constexpr int32_t SHIFT = 1;
  static constexpr int32_t CONTROL = 2;
  static constexpr int32_t ALT = 4;

  TEvent(rt::Atom type, int32_t id, double stageX, double stageY, int32_t modifiers);
  explicit TEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t id = 0;
  double stageX = 0;
  double stageY = 0;
  int32_t modifiers = 0;
};

}  // namespace orvexfl::events
