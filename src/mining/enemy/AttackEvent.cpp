/*
 * Moves the attack and phase name into the event and registers the class, so that it can be built
 * and its fields read by name.
 */
#include "mining/enemy/AttackEvent.hpp"

namespace mining::enemy {

AttackEvent::AttackEvent(rt::Atom type, rt::Ref<Attack> attack_, rt::String elem_, int32_t hit)
    : rt::Event(type, false, false), attack(std::move(attack_)), elem(std::move(elem_)), hit_ct(hit) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::AttackEvent, "com.tamsinvoll.mining.enemy.AttackEvent", rt::Event)
void mining::enemy::AttackEvent::__reflect(rt::ClassBuilder<AttackEvent>& b) {
  using E = mining::enemy::AttackEvent;
  // The phase name and hit index may be left out, as in the C++ constructor.
  b.ctor<rt::Atom, rt::Ref<mining::enemy::Attack>, rt::String, int32_t>(rt::opt(rt::String()), rt::opt(0))
      .field("attack", &E::attack)
      .field("elem", &E::elem)
      .field("hit_ct", &E::hit_ct);
}
