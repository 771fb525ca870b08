/*
 * Builds the event that carries an arm and its links' target angles, and registers it for
 * reflection.
 */
#include "mining/enemy/ArmEvent.hpp"

#include "mining/enemy/Arm.hpp"

namespace mining::enemy {

// The event shares the list it is given; the angles are not copied.
ArmEvent::ArmEvent(rt::Atom type, rt::Ref<Arm> a, rt::Ref<rt::Array<double>> list)
    : rt::Event(type, false, false), arm(std::move(a)), angles(std::move(list)) {}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::ArmEvent, "com.tamsinvoll.mining.enemy.ArmEvent", rt::Event)
void mining::enemy::ArmEvent::__reflect(rt::ClassBuilder<ArmEvent>& b) {
  using E = ArmEvent;
  b.ctor<rt::Atom, rt::Ref<Arm>, rt::Ref<rt::Array<double>>>().field("arm", &E::arm).field("angles", &E::angles);
}
