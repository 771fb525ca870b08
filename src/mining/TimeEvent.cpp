/*
 * Stores the request's values in the event and registers the class and its fields for reflection.
 */
#include "mining/TimeEvent.hpp"

namespace mining {

TimeEvent::TimeEvent(rt::Atom type, double time, int32_t frames, bool forwards)
    : rt::Event(type, false, false), time(time), frames(frames), forwards(forwards) {}

}  // namespace mining

RT_REGISTER(mining::TimeEvent, "com.tamsinvoll.mining.TimeEvent", rt::Event)
void mining::TimeEvent::__reflect(rt::ClassBuilder<TimeEvent>& b) {
  // Only the type is required here; omitted arguments become hour 0, 0 frames and forwards true.
  b.ctor<rt::Atom, double, int32_t, bool>(rt::opt(0), rt::opt(0), rt::opt(true))
      .staticValue("SET_TIME", SET_TIME)
      .field("time", &TimeEvent::time)
      .field("frames", &TimeEvent::frames)
      .field("forwards", &TimeEvent::forwards);
}
