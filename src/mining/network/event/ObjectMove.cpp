#include "mining/network/event/ObjectMove.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "platform/display/Stage.hpp"

namespace mining::network::event {

void ObjectMove::execute(IConnection* connection) {
  if (!object) return;
  rt::Ref<lerps::LerpSpriteBase> before = object->renderer;
  const double oldX = before ? before->get_x() : 0, oldY = before ? before->get_y() : 0;
  object->setPosition(x, y, true);
  rt::Ref<lerps::LerpSpriteBase> sprite = object->renderer;
  if (!sprite || sprite != before || !sprite->get_stage()) return;
  const double newX = sprite->get_x(), newY = sprite->get_y();
  if (newX == oldX && newY == oldY) return;
  sprite->set_x(oldX);
  sprite->set_y(oldY);
  sprite->lerp(rt::make<lerps::PositionKeyframe>(newX, newY), GLIDE_FRAMES);
}

void ObjectMove::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
}

void ObjectMove::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  x = in->readInt32();
  y = in->readInt32();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectMove, "com.tamsinvoll.mining.network.event.ObjectMove",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ObjectMove::__reflect(rt::ClassBuilder<ObjectMove>& b) {
  b.ctor<>().field("x", &ObjectMove::x).field("y", &ObjectMove::y);
}
