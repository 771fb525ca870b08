/*
 * Replays a move to the back of the structure list by calling sendToBack on the event's structure.
 */
#include "mining/network/event/SendToBack.hpp"

#include "mining/structure/Structure.hpp"

namespace mining::network::event {

// Does nothing when the event has no structure.
void SendToBack::execute(IConnection*) {
  if (structure) structure->sendToBack();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SendToBack, "com.tamsinvoll.mining.network.event.SendToBack",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SendToBack::__reflect(rt::ClassBuilder<SendToBack>& b) {
  using E = SendToBack;
  b.ctor<rt::Ref<mining::structure::Structure>>().staticValue("CODE", E::CODE);
}
