#pragma once
// A step of an attack that runs later: the continuation of a phase script,
// the effect wrapped around a hit, the completion of a "post" script or of
// a replayed attack animation. It holds what the step needs in reflected
// fields, and the callbacks are bound to it, so the cycle collector sees the
// sprite they capture (sprite -> completion -> this -> sprite).

#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackEvent.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

namespace mining::enemy {

}  // namespace mining::enemy
namespace mining::enemy {

class AttackCall : public rt::Object {
 public:
  RT_CLASS(AttackCall)

  AttackCall() = default;
  explicit AttackCall(rt::EmptyTag) {}

  rt::Ref<AttackRenderer> sprite;
  rt::Ref<Attack> attack;
  // The target of a melee hit (null: a swing at nothing).
  rt::Ref<world::Object> target;
  // The hit function to land (may be null).
  rt::Ref<rt::Function> hit;
  // The phase element the hit receives, or the effect element to show.
  rt::Ref<rt::Xml> xml;
  // The event fired after the hit, when `fire` holds.
  rt::Ref<AttackEvent> event;
  bool fire = false;
  // The sprite handed to attackComplete; the sent facing of a replay.
  rt::Dynamic arg;
  bool facingLeft = false;
  // Set once the continuation of a script (landPhase, complete) has run: a
  // script that both completes and stops, or fails after completing, does
  // not land or end its attack twice.
  bool done = false;

  // The hit of the attack's kind with the phase element x: beam, omni,
  // projectile, vertical, else a melee hit on the target or a swing.
  void strike(const rt::Ref<rt::Xml>& x);
  // hit(x) when there is a hit, then fireEvent(event) when `fire` holds.
  void land(const rt::Ref<rt::Xml>& x);
  // The end of a phase script: land(xml), once.
  void landPhase();
  // The effect wrapper: showEffect(xml, hit, x).
  void effect(const rt::Ref<rt::Xml>& x);
  // attackComplete(attack, arg), once.
  void complete();
  // attackComplete(attack, s): the completion of an animation.
  void completeWith(const rt::Dynamic& s);
  // The hit of a replayed attack (see AttackRenderer::replayHit).
  void replay(const rt::Ref<rt::Xml>& x);
};

}  // namespace mining::enemy
