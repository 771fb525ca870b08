#pragma once
// "hit_effect": a hit effect starts on the dispatching object, with its
// impact point in area pixels (`x`, `y`: a number or null), the mirror flag
// and the size factor. It is also the byte form of a playing effect:
//
//   u8 count (255: no effect, nothing follows), u24 attacker number
//   (0xFFFFFF: none), str element id, str definition text, f32 x, f32 y
//   (NaN: none), f32 scale with its sign bit set when flipped.
//
// The count byte is written within 0..254, so no effect reads back as absent
// by accident; reading a null or broken definition consumes the whole record
// and gives no effect.

#include <cstdint>

#include "mining/world/HitEffect.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::world {

class HitEffectEvent : public rt::Event {
 public:
  RT_CLASS(HitEffectEvent)

  static inline const rt::Atom HIT_EFFECT{"hit_effect"};
  static constexpr int32_t NO_EFFECT = 255;

  HitEffectEvent(rt::Atom type, const rt::Ref<HitEffect>& hitEffect, const rt::Dynamic& x, const rt::Dynamic& y,
                 bool flip, double scale);
  explicit HitEffectEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<HitEffect> hitEffect;
  rt::Dynamic x;
  rt::Dynamic y;
  bool flip = false;
  double scale = 1.0;

  void write(const rt::Ref<rt::io::Output>& out);
  // An event read from `in` (type "hit_effect").
  static rt::Ref<HitEffectEvent> read(const rt::Ref<rt::io::Input>& in);
  void __read(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::world
