/*
 * Copies a string from another game into the local state under the base event's key. Null is
 * handed to the setter like any other value, unlike in the contact event, where it means removal.
 */
#include "mining/network/event/UpdateString.hpp"

namespace mining::network::event {

void UpdateString::execute(IConnection*) {
  if (rt::Ref<State> state = localState()) state->setString(id, value);
}

void UpdateString::writeValue(const rt::Ref<rt::io::Output>& out) { out->writeStr(value); }

void UpdateString::readValue(const rt::Ref<rt::io::Input>& in) { value = in->readStr(); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateString, "com.tamsinvoll.mining.network.event.UpdateString",
            mining::network::event::StateValueEvent)
void mining::network::event::UpdateString::__reflect(rt::ClassBuilder<UpdateString>& b) {
  b.ctor<>().field("value", &UpdateString::value).staticValue("CODE", UpdateString::CODE);
}
