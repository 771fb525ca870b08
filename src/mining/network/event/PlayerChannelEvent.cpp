/*
 * Gives the channel events a shared clamped u16 writer that labels its warnings with the concrete
 * event's class name.
 */
#include "mining/network/event/PlayerChannelEvent.hpp"

#include <string>

#include "mining/network/event/WireU16.hpp"

namespace mining::network::event {

void PlayerChannelEvent::writeClampedUInt16(const rt::Ref<rt::io::Output>& out, int32_t value,
                                            const char* field) const {
  std::string name = __class()->name().std();
  // Keeps the part after the last dot, such as "PStaminaEvent". Without a dot, rfind returns npos,
  // and adding 1 wraps to 0, keeping the whole name.
  name = name.substr(name.rfind('.') + 1);
  WireU16::write(out, value, name.c_str(), field);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PlayerChannelEvent, "com.tamsinvoll.mining.network.event.PlayerChannelEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PlayerChannelEvent::__reflect(rt::ClassBuilder<PlayerChannelEvent>&) {}
