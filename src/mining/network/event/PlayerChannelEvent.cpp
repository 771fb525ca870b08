#include "mining/network/event/PlayerChannelEvent.hpp"

#include <algorithm>
#include <string>

#include "runtime/Trace.hpp"

namespace mining::network::event {

void PlayerChannelEvent::writeClampedUInt16(const rt::Ref<rt::io::Output>& out, int32_t value,
                                            const char* field) const {
  const int32_t sent = std::clamp(value, 0, 0xFFFF);
  if (sent != value) {
    std::string name = __class()->name().std();
    name = name.substr(name.rfind('.') + 1);
    RT_TRACE(rt::Dynamic(rt::String(name + ": " + field + " " + std::to_string(value) +
                                    " is outside 0..65535, sent as " + std::to_string(sent))));
  }
  out->writeUInt16(sent);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PlayerChannelEvent, "com.tamsinvoll.mining.network.event.PlayerChannelEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PlayerChannelEvent::__reflect(rt::ClassBuilder<PlayerChannelEvent>&) {}
