#include "mining/network/event/FloatUpDownKeyframes.hpp"

#include <algorithm>

namespace mining::network::event {

void FloatUpDownKeyframes::execute() {
  if (!keyframes) return;
  for (const rt::Ref<FloatUpDownKeyframe>& k : keyframes->items())
    if (k && k->isValid()) k->execute();
}

void FloatUpDownKeyframes::write(const rt::Ref<rt::io::Output>& out) {
  const int32_t n = keyframes ? std::min(keyframes->length(), MAX_KEYFRAMES) : 0;
  out->writeUInt16(n);
  for (int32_t i = 0; i < n; ++i) {
    rt::Ref<FloatUpDownKeyframe> k = keyframes->get(i);
    if (!k) k = rt::make<FloatUpDownKeyframe>();
    k->write(out);
  }
}

void FloatUpDownKeyframes::read(const rt::Ref<rt::io::Input>& in) {
  keyframes = rt::make<rt::Array<rt::Ref<FloatUpDownKeyframe>>>();
  const int32_t n = in->readUInt16();
  for (int32_t i = 0; i < n; ++i) {
    auto k = rt::make<FloatUpDownKeyframe>();
    k->read(in);
    keyframes->push(k);
  }
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::FloatUpDownKeyframes,
            "com.tamsinvoll.mining.network.event.FloatUpDownKeyframes", mining::network::event::NetworkEvent)
void mining::network::event::FloatUpDownKeyframes::__reflect(rt::ClassBuilder<FloatUpDownKeyframes>& b) {
  b.ctor<>().field("keyframes", &FloatUpDownKeyframes::keyframes);
}
