/*
 * Turns an area into its id on the way out and back into a live area on the way in.
 */
#include "mining/network/event/AreaNetworkEvent.hpp"

#include "mining/world/Area.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void AreaNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& /*users*/) {
  // An event whose id did not resolve holds no area, so writing it throws here instead of reading
  // the id through null.
  if (!area) rt::throwString(rt::kNullObjectReference);
  out->writeUInt16(area->__id);
}

void AreaNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& /*users*/) {
  area = world::Area::getById(in->readUInt16());
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AreaNetworkEvent, "com.tamsinvoll.mining.network.event.AreaNetworkEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::AreaNetworkEvent::__reflect(rt::ClassBuilder<AreaNetworkEvent>& b) {
  b.field("area", &AreaNetworkEvent::area);
}
