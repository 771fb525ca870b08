// The attacks a fighter shows and the animations it plays: sent by the game
// that owns the fighter's attack renderer, or by the one whose own action
// started them.
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"
#include "mining/network/event/EndAttackEvent.hpp"
#include "mining/network/event/XmlAttackNetworkEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::network {

namespace {

bool ownedHere(const rt::Ref<enemy::AttackRenderer>& sprite) {
  return sprite && (sprite->isOwner() || orvexfl::TouchAdapter::__is_action_key);
}

// The fighter's attack renderer (a tree's attack sprite for a tree) when
// this game may announce its attacks, else null.
rt::Ref<enemy::AttackRenderer> announcer(const rt::Ref<world::Object>& object) {
  rt::Ref<enemy::AttackRenderer> sprite = enemy::AttackRenderer::of(object);
  return ownedHere(sprite) ? sprite : nullptr;
}

}  // namespace

void WatchObject::attack(const rt::Ref<rt::Event>& e) {
  auto ev = rt::as<enemy::AttackEvent>(e);
  // An attack event names the attack it starts; one without is not shown.
  if (!ev || !ev->attack) return;
  rt::Ref<enemy::AttackRenderer> sprite = announcer(object);
  if (!sprite) return;
  // The receiver faces its copy by the sign of this scale.
  const double scaleX = sprite->get_scaleX();
  int32_t index = -1;
  if (sprite->attacks) {
    for (int32_t i = 0; i < sprite->attacks->length(); ++i)
      if (sprite->attacks->get(i).get() == ev->attack.get()) {
        index = i;
        break;
      }
  }
  if (index >= 0)
    send(rt::make<event::ArrayAttackNetworkEvent>(object, index, ev->elem, ev->hit_ct, scaleX));
  else
    send(rt::make<event::XmlAttackNetworkEvent>(object, ev->attack, ev->elem, ev->hit_ct, scaleX));
}

void WatchObject::end_attack(const rt::Ref<rt::Event>&) {
  if (announcer(object)) send(rt::make<event::EndAttackEvent>(object));
}

void WatchObject::play(const rt::Ref<rt::Event>& e) {
  // The object's own renderer only: a tree's attack sprite plays no named
  // animations of the tree.
  if (!ownedHere(rt::as<enemy::AttackRenderer>(object->renderer))) return;
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  sendNamed(e, "OPlayEvent", {rt::Dynamic(object), rt::Dynamic(oe ? oe->data.toStringOrNull() : rt::String())});
}

}  // namespace mining::network
