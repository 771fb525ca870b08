/*
 * Replays a received position: the object takes its new place at once, and only the drawn sprite
 * is put back to slide after it. A running tile walk is ended before that. `sendStop` then lifts
 * the send block just long enough for the host to forward the stop.
 */
#include "mining/network/event/ObjectMove.hpp"

#include "lerp/LerpSpriteBase.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "platform/display/Stage.hpp"

namespace mining::network::event {

namespace {

bool walking(const rt::Ref<lerps::LerpSpriteBase>& sprite) {
  // The key is worked out once, on the first call, and kept for later ones.
  static const rt::String key = lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass());
  return sprite->tracks && sprite->tracks->tracks && sprite->tracks->tracks->get(key);
}

}  // namespace

void ObjectMove::execute(IConnection* connection) {
  if (!object) return;
  rt::Ref<lerps::LerpSpriteBase> sprite = object->renderer;
  // With nothing on display there is nothing to slide, so the object is just placed; a walk is
  // neither idled nor announced on this path.
  if (!sprite || !sprite->get_stage() || !object->getArea()) {
    object->setPosition(x, y, true);
    return;
  }
  // Read before the object is placed, because the slide starts from where the sprite was last
  // drawn.
  const double oldX = sprite->get_x(), oldY = sprite->get_y();
  if (walking(sprite)) {
    object->playAnimation(rt::String("idle"), nullptr, true);
    sendStop(connection);
  }
  if (!object->setPosition(x, y, true)) return;
  // The object is there already; its sprite slides from where it was drawn.
  if (object->renderer != sprite) return;
  // The target is where `setPosition` put the sprite. If it was drawn at 100 and now stands at
  // 160, it goes back to 100 and slides to 160 within 6 frame units.
  const double newX = sprite->get_x(), newY = sprite->get_y();
  sprite->set_x(oldX);
  sprite->set_y(oldY);
  sprite->lerp(rt::make<lerps::PositionKeyframe>(newX, newY), SLIDE_FRAMES);
}

void ObjectMove::sendStop(IConnection* connection) {
  rt::Ref<Server> host = Server::instance;
  if (!host) return;
  // The destructor sets the flag on every way out, the early return and an exception included, and
  // always to true, whatever it was before.
  struct Restore {
    bool& flag;
    ~Restore() { flag = true; }
  } restore{__blockSend};
  // Has to precede the question below, which for a plain move is answered from this very flag.
  __blockSend = false;
  // A subclass that always blocks (the seek) sends nothing.
  if (blockSendEvents()) return;
  host->forwardEvent(rt::make<SetEnemyTile>(object, x, y, 0, 0, 0.0),
                     connection ? connection->fromUser() : rt::String());
}

void ObjectMove::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
}

void ObjectMove::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  x = in->readInt32();
  y = in->readInt32();
  __blockSend = true;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ObjectMove, "com.tamsinvoll.mining.network.event.ObjectMove",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ObjectMove::__reflect(rt::ClassBuilder<ObjectMove>& b) {
  using E = ObjectMove;
  // By name: (object, x, y).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t>()
      .field("x", &E::x)
      .field("y", &E::y)
      .field("__blockSend", &E::__blockSend);
}
