/*
 * Replays a contact change on the local state, or does nothing when there is none. One nullable
 * string makes up the value part of the body, and `readValue` must mirror `writeValue`.
 */
#include "mining/network/event/UpdateContact.hpp"

namespace mining::network::event {

void UpdateContact::execute(IConnection*) {
  rt::Ref<State> state = localState();
  if (!state) return;
  // Null is the removal mark, so the body needs no separate flag.
  if (value.isNull())
    state->removeContact(id);
  else
    state->setContact(id, value, false);
}

void UpdateContact::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeStr(value); }

void UpdateContact::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readStr(); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateContact, "com.tamsinvoll.mining.network.event.UpdateContact",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateContact::__reflect(rt::ClassBuilder<UpdateContact>& b) {
  b.ctor<>().field("value", &UpdateContact::value).staticValue("CODE", UpdateContact::CODE);
}
