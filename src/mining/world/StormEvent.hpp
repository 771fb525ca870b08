#pragma once
// The announcement on an area that a storm starts ("start_storm"): the
// storm's rain power, angle and speed, and the frames over which it comes
// in. Scripts read and write the four by name. Never bubbles, never
// cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

class StormEvent : public rt::Event {
 public:
  RT_CLASS(StormEvent)

  StormEvent(rt::Atom type, double power, double theta, double velocity, int32_t frames)
      : rt::Event(type, false, false), power(power), theta(theta), velocity(velocity), frames(frames) {}
  explicit StormEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  double power = 0;
  double theta = 0;
  double velocity = 0;
  int32_t frames = 0;
};

}  // namespace mining::world
