#pragma once
// The start of a scripted movement, dispatched on the moved object as
// "movement_seek" or "movement_circle" for the replication watchers: the
// target, the speed as given, the offsets, `data` (seek: the catch-up
// distance, -1 for none; circle: the start angle used) and the circle's
// radius in tiles (0 for a seek).

#include "runtime/Event.hpp"

namespace mining::world {

class Object;

class MovementEvent : public rt::Event {
 public:
  RT_CLASS(MovementEvent)

  MovementEvent(rt::Atom type, rt::Ref<world::Object> otarget, double speed, double offX, double offY, double data,
                double radius = 0);
  explicit MovementEvent(rt::EmptyTag);

  rt::Ref<world::Object> otarget;
  double speed = 0;
  double offX = 0;
  double offY = 0;
  double data = 0;
  double radius = 0;
};

}  // namespace mining::world
