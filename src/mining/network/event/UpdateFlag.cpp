/*
 * Copies a flag from another game into the local state, if there is one. The key is held by the
 * base event; this code adds the value as one byte, and `readValue` must stay the mirror of
 * `writeValue`.
 */
#include "mining/network/event/UpdateFlag.hpp"

namespace mining::network::event {

void UpdateFlag::execute(IConnection*) {
  if (rt::Ref<State> state = localState()) state->setFlag(id, value);
}

void UpdateFlag::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeByte(value ? 1 : 0); }

void UpdateFlag::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readByte() == 1; }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateFlag, "com.tamsinvoll.mining.network.event.UpdateFlag",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateFlag::__reflect(rt::ClassBuilder<UpdateFlag>& b) {
  b.ctor<>().field("value", &UpdateFlag::value).staticValue("CODE", UpdateFlag::CODE);
}
