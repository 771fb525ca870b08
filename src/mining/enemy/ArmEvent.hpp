#pragma once
// "arm_move": an arm picked new target angles for its links (from the base
// outwards, one per link present). Dispatched on the enemy that carries the
// arm, for the replication watchers. Never bubbles, never cancelable.

#include "mining/enemy/Arm.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::enemy {

class ArmEvent : public rt::Event {
 public:
  RT_CLASS(ArmEvent)

  static inline const rt::Atom ARM_MOVE{"arm_move"};

  ArmEvent(rt::Atom type, rt::Ref<Arm> arm, rt::Ref<rt::Array<double>> angles);
  explicit ArmEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<Arm> arm;
  rt::Ref<rt::Array<double>> angles;
};

}  // namespace mining::enemy
