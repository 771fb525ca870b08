/*
 * Runs the postponed steps of an attack on the sprite it holds. strike picks the hit by attack
 * type, land delivers a hit and then its event, and landPhase and complete share one done flag, so
 * whichever runs first shuts out the other.
 */
#include "mining/enemy/AttackCall.hpp"

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"

namespace mining::enemy {

void AttackCall::strike(const rt::Ref<rt::Xml>& x) {
  rt::Ref<AttackRenderer> s = sprite;
  if (!s || !attack) return;
  const rt::String& type = attack->type;
  if (type == rt::String("beam")) {
    s->checkBeam(attack, x);
  } else if (type == rt::String("omni")) {
    s->checkOmni(attack, x);
  } else if (type == rt::String("projectile")) {
    s->_fireProjectile(attack, x);
  } else if (type == rt::String("vertical")) {
    s->checkVertical(attack, x);
  } else if (!target) {
    s->swingMiss(attack, x);
  } else {
    s->attackObject(target, attack, x);
  }
}

void AttackCall::land(const rt::Ref<rt::Xml>& x) {
  // The hit may drop the last outside reference to this object, which is still needed for the
  // event.
  rt::Ref<AttackCall> hold(this);
  if (hit) rt::callFunction(rt::Dynamic(hit), {rt::Dynamic(x)});
  if (fire && sprite) sprite->fireEvent(event);
}

void AttackCall::landPhase() {
  if (done) return;
  // Set before landing, so a call back into landPhase or complete during the hit does nothing.
  done = true;
  land(xml);
}

void AttackCall::effect(const rt::Ref<rt::Xml>& x) {
  if (sprite) sprite->showEffect(xml, hit, x);
}

void AttackCall::complete() {
  if (done) return;
  done = true;
  if (sprite) sprite->attackComplete(attack, arg);
}

// This path neither checks nor sets done, and it takes the sprite from its caller instead of arg.
void AttackCall::completeWith(const rt::Dynamic& s) {
  if (sprite) sprite->attackComplete(attack, s);
}

void AttackCall::replay(const rt::Ref<rt::Xml>& x) {
  rt::Ref<AttackRenderer> s = sprite;
  if (!s || !attack) return;
  const double sy = s->get_scaleY();
  // The width takes its size from scaleY and its sign from the facing: with scaleY 1.2, left gives
  // 1.2 and right gives -1.2.
  s->set_scaleX(facingLeft ? sy : -sy);
  s->onFlip();
  const rt::String name = s->getAnim(AttackRenderer::getAnimation(attack, x));
  s->setFrame(0);
  s->loop = false;
  s->setAnimation(name, 0, 0);
  // The bound reference keeps this call alive until the sprite lets go of the handler.
  s->onComplete = rt::bind(rt::Ref<AttackCall>(this), &AttackCall::completeWith);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::AttackCall, "com.tamsinvoll.mining.enemy.AttackCall", rt::Object)
void mining::enemy::AttackCall::__reflect(rt::ClassBuilder<AttackCall>& b) {
  using C = mining::enemy::AttackCall;
  b.ctor<>()
      .field("sprite", &C::sprite)
      .field("attack", &C::attack)
      .field("target", &C::target)
      .field("hit", &C::hit)
      .field("xml", &C::xml)
      .field("event", &C::event)
      .field("fire", &C::fire)
      .field("arg", &C::arg)
      .field("facingLeft", &C::facingLeft)
      .field("done", &C::done)
      .method("strike", &C::strike)
      .method("land", &C::land)
      .method("landPhase", &C::landPhase)
      .method("effect", &C::effect)
      .method("complete", &C::complete)
      .method("completeWith", &C::completeWith)
      .method("replay", &C::replay);
}
