#pragma once
// The request to change the time of day ("set_time"; neither bubbling nor
// cancelable): `time` the hour exactly as asked (not wrapped), `frames` the
// length of the fade in frame units (0 at once) and `forwards` the direction
// of a fade. Dispatched on the local player's game state, whose watcher
// relays it to the other players of a session.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining {

class TimeEvent : public rt::Event {
 public:
  RT_CLASS(TimeEvent)

  static inline const rt::Atom SET_TIME{"set_time"};

  TimeEvent(rt::Atom type, double time, int32_t frames, bool forwards);
  explicit TimeEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  double time = 0;
  int32_t frames = 0;
  bool forwards = true;
};

}  // namespace mining
