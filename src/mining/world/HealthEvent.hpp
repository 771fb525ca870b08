#pragma once
// "change_health": an object's health changed. `attacker` is who caused it
// (null for healing, deaths without a hit and hits that hide their attacker);
// `delta` the change as the operation reports it (negative for damage).
// Dispatched on the object itself; never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

class HealthEvent : public rt::Event {
 public:
  RT_CLASS(HealthEvent)

  static inline const rt::Atom CHANGE_HEALTH{"change_health"};

  HealthEvent(rt::Atom type, rt::Dynamic attacker, int32_t delta);
  explicit HealthEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Dynamic attacker;
  int32_t delta = 0;
};

}  // namespace mining::world
