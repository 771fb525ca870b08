/*
 * Adds the radius to what the seek event already carries, so a circling movement can be sent and
 * started again on another game. `read` fills both parts, `isValid` checks them together and
 * `execute` uses them.
 */
#include "mining/network/event/MovementCircle.hpp"

#include <cmath>

#include "mining/world/Movement.hpp"

namespace mining::network::event {

bool MovementCircle::isValid() { return MovementSeek::isValid() && std::isfinite(radius); }

void MovementCircle::execute(IConnection*) {
  // The base `execute` is not called, since it would place the object and start a seek as well.
  if (object && target) world::Movement::circle(object, target, radius, speed, false, offX, offY, rt::Dynamic(data));
}

void MovementCircle::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // The base part goes first, in the order `read` takes it back.
  MovementSeek::write(out, users);
  out->writeFloat(radius);
}

void MovementCircle::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  MovementSeek::read(in, users);
  radius = in->readFloat();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::MovementCircle, "com.tamsinvoll.mining.network.event.MovementCircle",
            mining::network::event::MovementSeek)
void mining::network::event::MovementCircle::__reflect(rt::ClassBuilder<MovementCircle>& b) {
  // By name: (object, target, speed, offX, offY, data, radius).
  b.ctor<rt::Ref<world::Object>, rt::Ref<world::Object>, double, double, double, double, double>().field(
      "radius", &MovementCircle::radius);
}
