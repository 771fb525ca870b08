/*
 * Registers the keyframe batch with the runtime, exposing its default constructor and the typed
 * entry lookup by name.
 */
#include "mining/network/event/FloatUpDownKeyframes.hpp"

RT_REGISTER(mining::network::event::FloatUpDownKeyframes,
            "com.tamsinvoll.mining.network.event.FloatUpDownKeyframes", mining::network::event::ArrayNetworkEvent)
void mining::network::event::FloatUpDownKeyframes::__reflect(rt::ClassBuilder<FloatUpDownKeyframes>& b) {
  b.ctor<>().method("keyframe", &FloatUpDownKeyframes::keyframe);
}
