#pragma once
// A world object started showing a hit effect (code 78): the tint, slowed
// animation, overlay animation and sound its definition names. Body: the
// object header, then the hit-effect record (`world::HitEffectEvent`): u8
// count (0xFF: no effect, the record ends), u24 attacker id (0xFFFFFF:
// none), str element id, str the definition as XML text, f32 x, f32 y (NaN:
// none), f32 scale (negative: flipped).
//
// The definition comes from another game, so it is read as untrusted data:
// parsed under a run budget, refused when a name in it would reach outside
// the game's folders, and kept by its text until the data is reloaded (see
// HitEffectEvent::definitionOf). Valid when the object resolved and the
// record gave an effect. Deflated, on the object's own sequenced channel for
// this kind. The replay plays the effect through `Object.hitEffect` (an
// object already showing one changes nothing) under a run budget: a script
// the effect sets off that runs out of it (a listener of "hit_effect", the
// object's own reaction) is stopped with one trace line naming the object,
// and the object is left free for its next effect.

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/world/HitEffect.hpp"

namespace mining::network::event {

class OHitEffect : public ObjectNetworkEvent {
 public:
  RT_CLASS(OHitEffect)
  static constexpr int32_t CODE = 78;

  OHitEffect() = default;
  OHitEffect(rt::Ref<world::Object> object, rt::Ref<world::HitEffect> hitEffect, rt::Dynamic x, rt::Dynamic y,
             bool flip, double scale)
      : ObjectNetworkEvent(std::move(object)),
        hitEffect(std::move(hitEffect)),
        x(std::move(x)),
        y(std::move(y)),
        flip(flip),
        scale(scale) {}

  // The effect to show; null when the record carried none or it was refused.
  rt::Ref<world::HitEffect> hitEffect;
  // Where on the object, in area pixels (numbers or null).
  rt::Dynamic x;
  rt::Dynamic y;
  bool flip = false;
  double scale = 1.0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return object != nullptr && hitEffect != nullptr; }
  bool compress() const override { return true; }
  int32_t getChannel(const rt::String&, const Users&) override { return unreliableChannel(); }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
