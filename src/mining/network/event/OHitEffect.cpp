#include "mining/network/event/OHitEffect.hpp"

#include <string>

#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace mining::network::event {

void OHitEffect::execute(IConnection*) {
  if (!object || !hitEffect) return;
  rt::Ref<world::Object> target = object;
  rt::Ref<world::HitEffect> effect = hitEffect;
  // The budget of the run under way, else one of the script runner's.
  rt::RunBudget* outer = rt::RunBudget::current();
  rt::RunBudget own(ember::ScriptRunner::stepsPerRun, ember::ScriptRunner::memoryPerRun);
  rt::RunBudget::Use use(outer ? outer : &own);
  try {
    // Scale and flip always as sent, never left to their defaults.
    target->hitEffect(effect, x, y, false, flip, scale);
  } catch (const rt::LimitExceeded& e) {
    // The effect stopped half-way: the object must not keep it as playing,
    // or it would never show another one.
    target->clearHitEffect(effect, nullptr);
    RT_TRACE(rt::Dynamic(rt::String("OHitEffect: the hit effect on object " + std::to_string(target->__id) +
                                    " was stopped: " + ember::PlayBudget::reason(e))));
  }
}

void OHitEffect::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  rt::make<world::HitEffectEvent>(world::HitEffectEvent::HIT_EFFECT, hitEffect, x, y, flip, scale)->write(out);
}

void OHitEffect::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  rt::Ref<world::HitEffectEvent> record = world::HitEffectEvent::read(in);
  hitEffect = record->hitEffect;
  x = record->x;
  y = record->y;
  flip = record->flip;
  scale = record->scale;
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OHitEffect, "com.tamsinvoll.mining.network.event.OHitEffect",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OHitEffect::__reflect(rt::ClassBuilder<OHitEffect>& b) {
  using E = OHitEffect;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::world::HitEffect>, rt::Dynamic, rt::Dynamic, bool, double>()
      .field("hitEffect", &E::hitEffect)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("flip", &E::flip)
      .field("scale", &E::scale)
      .staticValue("CODE", E::CODE);
}
