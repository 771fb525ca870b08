/*
 * Copies an integer variable from another game into the local state, and does nothing without one.
 * The value travels as a full i32, so no range check is needed before writing.
 */
#include "mining/network/event/UpdateVar.hpp"

namespace mining::network::event {

void UpdateVar::execute(IConnection*) {
  if (rt::Ref<State> state = localState()) state->setVar(id, value);
}

void UpdateVar::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeInt32(value); }

void UpdateVar::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readInt32(); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateVar, "com.tamsinvoll.mining.network.event.UpdateVar",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateVar::__reflect(rt::ClassBuilder<UpdateVar>& b) {
  b.ctor<>().field("value", &UpdateVar::value).staticValue("CODE", UpdateVar::CODE);
}
