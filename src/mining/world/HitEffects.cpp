/*
 * Applies what a hit carries besides damage, and moves that record to and from its byte form.
 * execute runs on the target once the damage is known; write and read must handle the same fields
 * in the same order, since nothing in the bytes marks where a field starts.
 */
#include "mining/world/HitEffects.hpp"

#include <algorithm>
#include <cmath>

#include "mining/world/Object.hpp"
#include "orvexfl/adv/sound/Sound.hpp"

namespace mining::world {

rt::Ref<HitEffects> HitEffects::current;

void HitEffects::execute(const rt::Ref<world::Object>& target, const rt::Dynamic& attacker, const rt::Dynamic& source,
                         int32_t damage) {
  if (!target) return;
  // Done before the damage test, so a hit that deals nothing still pushes.
  if (knockback != 0) target->knockback(knockback);
  if (damage <= 0) return;
  if (steal != 0 && !attacker.isNull()) {
    // An attacker that is not a world object gets no health back.
    if (auto by = attacker.as<world::Object>()) by->onStealHealth(damage, steal);
  }
  if (hitEffect)
    target->hitEffect(hitEffect->hitEffect, hitEffect->x, hitEffect->y, false, hitEffect->flip, hitEffect->scale);
  auto sourceSprite = source.as<platform::display::DisplayObject>();
  if (sourceSprite && !sfx.isNull()) {
    auto at = rt::make<platform::geom::Point>();
    // The event's x decides: without it the point is the middle of the bounds, so x 10 and width
    // 40 give 30. With an x but no y, y is 0.
    if (hitEffect && !hitEffect->x.isNull()) {
      at->x = hitEffect->x.toFloat();
      at->y = hitEffect->y.isNull() ? 0.0 : hitEffect->y.toFloat();
    } else {
      rt::Ref<platform::geom::Rectangle> b = target->getBounds();
      at->x = b->x + b->width * 0.5;
      at->y = b->y + b->height * 0.5;
    }
    orvexfl::adv::sound::Sound::playLoc(sfx, sourceSprite, at, false, target->getSoundScale());
  }
}

void HitEffects::write(const rt::Ref<rt::io::Output>& out, const rt::Ref<HitEffects>& record) {
  if (!record) {
    out->writeInt8(ABSENT);
    return;
  }
  // The lower bound is -127, so a knockback of -200 is sent as -127 and cannot be taken for the
  // absent mark.
  out->writeInt8(std::clamp(record->knockback, ABSENT + 1, 127));
  out->writeFloat(record->steal);
  if (record->hitEffect)
    record->hitEffect->write(out);
  else
    out->writeByte(HitEffectEvent::NO_EFFECT);
  out->writeStr(record->sfx);
}

rt::Ref<HitEffects> HitEffects::read(const rt::Ref<rt::io::Input>& in) {
  const int32_t knockback = in->readInt8();
  // An absent record is this one byte, so nothing more may be read.
  if (knockback == ABSENT) return nullptr;
  auto r = rt::make<HitEffects>();
  r->knockback = knockback;
  r->steal = in->readFloat();
  // A share of the damage: a received one that is not a number would make
  // the attacker's health one.
  if (!std::isfinite(r->steal)) r->steal = 0;
  // This returns an event even when none was sent; its inner effect and its coordinates are then
  // null, and execute places the sound at the target's centre.
  r->hitEffect = HitEffectEvent::read(in);
  r->sfx = in->readStr();
  return r;
}

}  // namespace mining::world

RT_REGISTER(mining::world::HitEffects, "com.tamsinvoll.mining.world.HitEffects", rt::Object)
void mining::world::HitEffects::__reflect(rt::ClassBuilder<HitEffects>& b) {
  using H = HitEffects;
  b.ctor<>()
      .field("knockback", &H::knockback)
      .field("steal", &H::steal)
      .field("hitEffect", &H::hitEffect)
      .field("sfx", &H::sfx)
      .staticField("current", &H::current)
      .method("execute", &H::execute)
      .staticMethod("write", &H::write)
      .staticMethod("read", &H::read);
}
