/*
 * Replays the end of an attack by completing it on the engine found for the object, using the
 * lookup in AttackNetworkEvent.
 */
#include "mining/network/event/EndAttackEvent.hpp"

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/network/event/AttackNetworkEvent.hpp"

namespace mining::network::event {

void EndAttackEvent::execute(IConnection*) {
  // A null engine skips the call, so an object without one is left untouched.
  if (rt::Ref<enemy::AttackRenderer> engine = AttackNetworkEvent::engineOf(object))
    engine->attackComplete(nullptr, rt::Dynamic(engine));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::EndAttackEvent, "com.tamsinvoll.mining.network.event.EndAttackEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::EndAttackEvent::__reflect(rt::ClassBuilder<EndAttackEvent>& b) {
  b.ctor<>().staticValue("CODE", EndAttackEvent::CODE);
}
