#include "mining/network/event/FloatUpDownKeyframes.hpp"

#include <algorithm>

namespace mining::network::event {

void FloatUpDownKeyframes::execute(IConnection* connection) {
  if (!keyframes) return;
  for (const rt::Ref<FloatUpDownKeyframe>& k : keyframes->items())
    if (k && k->isValid()) k->execute(connection);
}

void FloatUpDownKeyframes::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  const int32_t n = keyframes ? std::min(keyframes->length(), MAX_KEYFRAMES) : 0;
  out->writeUInt16(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<FloatUpDownKeyframe> k = keyframes->get(i);
    if (!k) k = rt::make<FloatUpDownKeyframe>();
    k->write(out, users);
  }
}

void FloatUpDownKeyframes::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  keyframes = rt::make<rt::Array<rt::Ref<FloatUpDownKeyframe>>>();
  const int32_t n = in->readUInt16();
  for (int32_t i = 0; i < n; ++i) {
    auto k = rt::make<FloatUpDownKeyframe>();
    k->read(in, users);
    keyframes->push(k);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::FloatUpDownKeyframes,
            "com.tamsinvoll.mining.network.event.FloatUpDownKeyframes", mining::network::event::NetworkEvent)
void mining::network::event::FloatUpDownKeyframes::__reflect(rt::ClassBuilder<FloatUpDownKeyframes>& b) {
  b.ctor<>().field("keyframes", &FloatUpDownKeyframes::keyframes);
}
