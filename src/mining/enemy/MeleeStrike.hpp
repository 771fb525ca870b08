#pragma once
// The completion of a melee approach as a function value: starts one attack
// of a fighter's engine at a target (`attackWith` with the remaining
// arguments at their defaults) and runs an optional follow-up of the
// fighter. It holds the fighter, the target and the attack in the open for
// the cycle collector, so a fighter whose approach never ends is still freed.

#include <utility>

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Function.hpp"

namespace mining::enemy {

class MeleeStrike : public rt::Function {
 public:
  using After = void (*)(AttackRenderer&);

  MeleeStrike(rt::Ref<AttackRenderer> fighter, rt::Ref<world::Object> target, rt::Ref<Attack> attack,
              After after = nullptr)
      : fighter_(std::move(fighter)), target_(std::move(target)), attack_(std::move(attack)), after_(after) {}

  rt::Dynamic call(rt::Args) override {
    // Held for the call: starting the attack may drop the last other
    // reference to this function.
    rt::Ref<MeleeStrike> self(this);
    rt::Ref<AttackRenderer> f = fighter_;
    rt::Ref<world::Object> target = target_;
    rt::Ref<Attack> attack = attack_;
    if (!f) return rt::Dynamic();
    f->attackWith(target, attack);
    if (after_) after_(*f);
    return rt::Dynamic();
  }

  void __traverse(rt::Tracer& t) override {
    rt::Function::__traverse(t);
    t.visit(fighter_);
    t.visit(target_);
    t.visit(attack_);
  }
  void __clearRefs() override {
    rt::Function::__clearRefs();
    rt::Ref<AttackRenderer> f = std::exchange(fighter_, nullptr);
    rt::Ref<world::Object> o = std::exchange(target_, nullptr);
    rt::Ref<Attack> a = std::exchange(attack_, nullptr);
  }
  bool __holdsRefs() const override { return fighter_ || target_ || attack_; }

 private:
  rt::Ref<AttackRenderer> fighter_;
  rt::Ref<world::Object> target_;
  rt::Ref<Attack> attack_;
  After after_;
};

}  // namespace mining::enemy
