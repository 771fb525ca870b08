#include "mining/network/event/FloatUpDownKeyframe.hpp"

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"

namespace mining::network::event {

void FloatUpDownKeyframe::execute(IConnection* connection) {
  if (!object) return;
  rt::Ref<enemy::FloatUpDownRenderer> r = rt::as<enemy::FloatUpDownRenderer>(object->renderer);
  if (r && r->setKeyframe(x, y, dy)) {
    static const rt::String positionKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
    if (r->tracks && r->tracks->tracks) r->tracks->tracks->remove(positionKey);
    return;
  }
  ObjectMove::execute(connection);
}

void FloatUpDownKeyframe::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  ObjectMove::write(out, users);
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
  b.ctor<>().field("dy", &FloatUpDownKeyframe::dy);
}
