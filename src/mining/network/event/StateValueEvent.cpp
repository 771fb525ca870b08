/*
 * Frames a named state value on the wire, the key first and then whatever the concrete event
 * writes, and finds the state that received values belong to.
 */
#include "mining/network/event/StateValueEvent.hpp"

#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"

namespace mining::network::event {

void StateValueEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  out->writeStr(id);
  writeValue(out);
}

void StateValueEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  // The key must be consumed before readValue, which starts right after it.
  id = in->readStr();
  readValue(in);
}

rt::Ref<State> StateValueEvent::localState() {
  // While the hook is set its answer is final: if it gives no State, the result is null and the
  // running game is not tried.
  if (MyAchievements::localState) return MyAchievements::localState->call(rt::Args()).as<State>();
  rt::Ref<Main> app = Main::running();
  return app ? rt::as<State>(app->state) : nullptr;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::StateValueEvent, "com.tamsinvoll.mining.network.event.StateValueEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::StateValueEvent::__reflect(rt::ClassBuilder<StateValueEvent>& b) {
  b.field("id", &StateValueEvent::id).staticMethod("localState", &StateValueEvent::localState);
}
