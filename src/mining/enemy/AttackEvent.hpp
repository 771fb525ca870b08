#pragma once
// A fighter showed one phase of an attack ("attack"), or stopped a repeating
// attack ("end_attack"): the attack, the phase name ("pre" for the first
// hit, "cont" for further hits) and the hit index that picked the phase
// element. The engine hands it to the fighter's `fireEvent`; for enemies it
// is dispatched on the enemy object, where the object's watcher sends it to
// the other players.

#include "mining/enemy/Attack.hpp"
#include "runtime/Event.hpp"

namespace mining::enemy {

class AttackEvent : public rt::Event {
 public:
  RT_CLASS(AttackEvent)

  AttackEvent(rt::Atom type, rt::Ref<Attack> attack, rt::String elem = rt::String(), int32_t hit_ct = 0);
  explicit AttackEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<Attack> attack;
  rt::String elem;
  int32_t hit_ct = 0;
};

}  // namespace mining::enemy
