#pragma once
// The "start_storm" event that event scripts dispatch on an area: which
// storm starts and for how long. Never bubbles, never cancelable.
//
// Interim: storms themselves are not built; the event only carries its values.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class StormEvent : public rt::Event {
 public:
  RT_CLASS(StormEvent)

  // A storm of the definition `storm` lasting `duration` time units (0: until stopped).
  StormEvent(rt::Atom type, const rt::String& storm, int32_t duration)
      : rt::Event(type, false, false), storm(storm), duration(duration) {}
  explicit StormEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String storm;
  int32_t duration = 0;
};

}  // namespace mining::world
