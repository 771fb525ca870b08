#include "mining/network/event/EndAttackEvent.hpp"

#include "mining/enemy/AttackRenderer.hpp"

namespace mining::network::event {

void EndAttackEvent::execute(IConnection* connection) {
  if (rt::Ref<enemy::AttackRenderer> sprite = enemy::AttackRenderer::of(object))
    sprite->attackComplete(nullptr, rt::Dynamic(sprite));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::EndAttackEvent, "com.tamsinvoll.mining.network.event.EndAttackEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::EndAttackEvent::__reflect(rt::ClassBuilder<EndAttackEvent>& b) {
  b.ctor<>();
}
