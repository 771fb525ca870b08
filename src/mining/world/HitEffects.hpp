#pragma once
// What a hit carries beyond its damage: a push, a share of the damage
// returned to the attacker as health, the effect to play on the target and a
// sound at the impact point. Attacks and projectiles make one; the damage
// network event carries it in its byte form:
//
//   i8 knockback (-128 alone: no record), f32 steal, the effect event
//   (HitEffectEvent's form; a record without one writes 255 there), str sfx.
//
// The writer clamps the knockback to -127..127, so no record reads back as
// absent by accident.

#include <cstdint>

#include "mining/world/HitEffectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class Object;

class HitEffects : public rt::Object {
 public:
  RT_CLASS(HitEffects)

  static constexpr int32_t ABSENT = -128;

  HitEffects() = default;
  explicit HitEffects(rt::EmptyTag) {}

  int32_t knockback = 0;
  double steal = 0.0;
  rt::Ref<HitEffectEvent> hitEffect;
  rt::String sfx;

  // The record of the hit being applied now (set around the damage call by
  // its maker), or null.
  static rt::Ref<HitEffects> current;

  // Applies the record to `target` after a hit of `damage`: the push always;
  // with damage above 0 also the steal (to the attacker), the effect and the
  // sound (at the effect's point, else the target's centre) when a sound
  // source is given.
  void execute(const rt::Ref<world::Object>& target, const rt::Dynamic& attacker, const rt::Dynamic& source,
               int32_t damage);

  static void write(const rt::Ref<rt::io::Output>& out, const rt::Ref<HitEffects>& record);
  // The record read from `in`, or null for an absent one.
  static rt::Ref<HitEffects> read(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::world
