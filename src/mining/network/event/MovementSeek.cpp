/*
 * Sends the start of a seek once and lets the receiving game run the movement itself. The
 * constructor records where the object stands, `write` and `read` carry that position with the
 * seek's arguments, and `execute` places the object before it starts the seek.
 */
#include "mining/network/event/MovementSeek.hpp"

#include <cmath>

#include "mining/world/Movement.hpp"

namespace mining::network::event {

MovementSeek::MovementSeek(rt::Ref<world::Object> o, rt::Ref<world::Object> target, double speed, double offX,
                           double offY, double data)
    : ObjectMove(std::move(o), 0, 0), target(std::move(target)), speed(speed), offX(offX), offY(offY), data(data) {
  // Read through the member `object`, because the parameter `o` was already moved into the base.
  // The object must not be null here.
  x = object->xPos;
  y = object->yTile;
}

bool MovementSeek::isValid() {
  return object && target && std::isfinite(speed) && std::isfinite(offX) && std::isfinite(offY) &&
         std::isfinite(data);
}

void MovementSeek::execute(IConnection* connection) {
  ObjectMove::execute(connection);
  if (object && target) world::Movement::seek(object, target, speed, false, offX, offY, data);
}

void MovementSeek::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  ObjectMove::write(out, users);
  // Only 24 bits travel: id 0x1000005 goes out as 0x000005.
  out->writeUInt24(target ? target->__id & 0xFFFFFF : 0xFFFFFF);
  // The doubles narrow to 32 bits, so a speed of 0.1 arrives as about 0.10000000149.
  out->writeFloat(speed);
  out->writeFloat(offX);
  out->writeFloat(offY);
  out->writeFloat(data);
}

void MovementSeek::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  ObjectMove::read(in, users);
  // An id that names nothing here leaves `target` null, and `isValid` then refuses the event.
  target = world::Object::getById(in->readUInt24());
  speed = in->readFloat();
  offX = in->readFloat();
  offY = in->readFloat();
  data = in->readFloat();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::MovementSeek, "com.tamsinvoll.mining.network.event.MovementSeek",
            mining::network::event::ObjectMove)
void mining::network::event::MovementSeek::__reflect(rt::ClassBuilder<MovementSeek>& b) {
  using E = MovementSeek;
  // By name: (object, target, speed, offX, offY, data).
  b.ctor<rt::Ref<world::Object>, rt::Ref<world::Object>, double, double, double, double>()
      .field("target", &E::target)
      .field("speed", &E::speed)
      .field("offX", &E::offX)
      .field("offY", &E::offY)
      .field("data", &E::data);
}
