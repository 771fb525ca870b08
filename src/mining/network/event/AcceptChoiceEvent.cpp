/*
 * Hands the received pick to the static NetworkChoice::acceptChoice without looking at the
 * connection, and registers the class with `choice` and `CODE` so that both can be reached through
 * reflection.
 */
#include "mining/network/event/AcceptChoiceEvent.hpp"

#include "mining/network/NetworkChoice.hpp"

namespace mining::network::event {

void AcceptChoiceEvent::execute(IConnection*) { NetworkChoice::acceptChoice(choice); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AcceptChoiceEvent, "com.tamsinvoll.mining.network.event.AcceptChoiceEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::AcceptChoiceEvent::__reflect(rt::ClassBuilder<AcceptChoiceEvent>& b) {
  b.ctor<>().field("choice", &AcceptChoiceEvent::choice).staticValue("CODE", AcceptChoiceEvent::CODE);
}
