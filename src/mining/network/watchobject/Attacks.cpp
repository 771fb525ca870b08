// The attacks a fighter shows: sent to the other players by the game that
// owns the fighter, or by the one whose own action started them.
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

namespace {

// The fighter's sprite when this game may announce its attacks.
rt::Ref<enemy::AttackRenderer> announcer(const rt::Ref<world::Object>& object) {
  rt::Ref<enemy::AttackRenderer> sprite = enemy::AttackRenderer::of(object);
  if (!sprite) return nullptr;
  if (!orvexfl::TouchAdapter::__is_action_key && !sprite->isOwner()) return nullptr;
  return sprite;
}

}  // namespace

void WatchObject::listenAttacks() {
  listen(object, "attack", &WatchObject::onAttack);
  listen(object, "end_attack", &WatchObject::onEndAttack);
}

void WatchObject::onAttack(const rt::Ref<rt::Event>& e) {
  auto ev = rt::as<enemy::AttackEvent>(e);
  if (!ev || !ev->attack || event::NetworkEvent::sendsBlocked()) return;
  rt::Ref<enemy::AttackRenderer> sprite = announcer(object);
  if (!sprite) {
    kept->push(e->type.str());
    return;
  }
  const bool facing = sprite->get_scaleX() > 0;
  int32_t index = -1;
  if (sprite->attacks) {
    for (int32_t i = 0; i < sprite->attacks->length(); ++i)
      if (sprite->attacks->get(i).get() == ev->attack.get()) {
        index = i;
        break;
      }
  }
  if (index >= 0)
    send(rt::make<event::ArrayAttackNetworkEvent>(object, index, ev->elem, ev->hit_ct, facing));
  else
    send(rt::make<event::XmlAttackNetworkEvent>(object, ev->attack, ev->elem, ev->hit_ct, facing));
}

void WatchObject::onEndAttack(const rt::Ref<rt::Event>& e) {
  if (event::NetworkEvent::sendsBlocked()) return;
  if (!announcer(object)) {
    if (e) kept->push(e->type.str());
    return;
  }
  send(rt::make<event::EndAttackEvent>(object));
}

}  // namespace mining::network
