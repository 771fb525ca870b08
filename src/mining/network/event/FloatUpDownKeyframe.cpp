/*
 * Applies a position and vertical speed to a floating enemy, either through its renderer or as a
 * plain move. setKeyframe decides: when it returns false, the base class moves the object; when
 * true, only a pending position slide is finished.
 */
#include "mining/network/event/FloatUpDownKeyframe.hpp"

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"

namespace mining::network::event {

void FloatUpDownKeyframe::execute(IConnection* connection) {
  if (!object) return;
  rt::Ref<enemy::FloatUpDownRenderer> r = rt::as<enemy::FloatUpDownRenderer>(object->renderer);
  // A renderer of another kind casts to null and takes the plain move as well.
  if (!r || !r->setKeyframe(x, y, dy)) {
    ObjectMove::execute(connection);
    return;
  }
  // Waiting here: a slide still under way ends where it was going.
  static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  if (!r->tracks || !r->tracks->tracks) return;
  if (rt::Ref<lerps::LerpTrack> slide = r->tracks->tracks->get(key)) {
    // Taken out before its end is applied, so the tracks cannot carry on with it. A slide heading
    // for y 120 puts the sprite at 120 at once.
    r->tracks->tracks->remove(key);
    if (slide->to) slide->to->apply(r);
  }
}

void FloatUpDownKeyframe::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  ObjectMove::write(out, users);
  // Narrowed from double to 32 bits, so the receiver may get a slightly rounded speed.
  out->writeFloat(dy);
}

void FloatUpDownKeyframe::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  ObjectMove::read(in, users);
  dy = in->readFloat();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::FloatUpDownKeyframe, "com.tamsinvoll.mining.network.event.FloatUpDownKeyframe",
            mining::network::event::ObjectMove)
void mining::network::event::FloatUpDownKeyframe::__reflect(rt::ClassBuilder<FloatUpDownKeyframe>& b) {
  // By name: (object, x, y, dy).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, double>().field("dy", &FloatUpDownKeyframe::dy);
}
