/*
 * Plays one visual effect at a time on a world object, with hitFx as the lock that marks the
 * object as taken. hitEffect takes the lock, slows and tints the renderer and adds a sprite whose
 * callbacks lead back here. The end of a play goes through playEnded to endHitEffect, which deals
 * damage and then replays or finishes; the sprite's removal from the stage goes to clearHitEffect.
 * Whichever path releases the object first empties hitFx and puts speed and tint back, and the
 * other then leaves the object's state alone.
 */
#include "mining/world/Object.hpp"

#include "mining/effects/Torchlight.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/object/Internal.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/Stage.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

#include <cmath>

namespace mining::world {

using object_detail::restoreTint;
using object_detail::signOf;

namespace {

// A missing attribute gives `absent`, but text that is no number gives 0. A colorScale of "abc"
// therefore reaches the caller as 0 and is replaced there by 1.5.
double numberAttr(const rt::Ref<HitEffect>& e, const char* name, double absent) {
  rt::String v = e->attr(name);
  if (v.isNull()) return absent;
  const double n = rt::parseFloat(v.view());
  return std::isnan(n) ? 0.0 : n;
}

// Calls f with the local-action flag set to `value`, restoring it after.
template <class F>
void withActionKey(bool value, F f) {
  orvexfl::transition::ActionKeyScope actionKey(value);
  f();
}

}  // namespace

// An effect that arrives while another holds hitFx, or while the renderer is off the stage, is
// dropped and not queued. hitFx is set before the event goes out, so a listener that calls
// hitEffect in turn is refused while this effect holds the lock.
void Object::hitEffect(const rt::Ref<HitEffect>& effect, const rt::Dynamic& x_, const rt::Dynamic& y_,
                       bool runWhilePaused, bool flip, double scale) {
  if (!effect || !renderer || !renderer->get_parent() || !renderer->get_stage() || hitFx) return;
  hitFx = effect;
  dispatchEvent(rt::make<HitEffectEvent>(HitEffectEvent::HIT_EFFECT, effect, x_, y_, flip, scale));
  // A freeze of 0.25 gives a frame speed of 0.75, and a freeze of 1 gives 0.
  if (!effect->attr("freeze").isNull()) setFrameSpeed(rt::Dynamic(renderer), 1 - numberAttr(effect, "freeze", 0));
  rt::String color = effect->attr("color");
  if (!color.isNull()) {
    const int32_t c = rt::parseInt(("0x" + color.std())).value_or(0);
    // A colour scale of 0 or less would give no finite tint; it counts as
    // the default.
    double colorScale = numberAttr(effect, "colorScale", 1.5);
    if (!(colorScale > 0)) colorScale = 1.5;
    // With colour ff8000 and scale 1.5, k is 170, so red becomes 255 / 170 = 1.5, green 128 / 170
    // = 0.75 and blue 0. The scale is thus the multiplier of a full channel.
    const double k = 255.0 / colorScale;
    rt::Ref<platform::geom::ColorTransform> ct = renderer->getColorTransform();
    ct->redMultiplier = ((c >> 16) & 255) / k;
    ct->greenMultiplier = ((c >> 8) & 255) / k;
    ct->blueMultiplier = (c & 255) / k;
    renderer->setColorTransform(*ct);
  }
  // An fps of 0 or less would never finish a play; it counts as the default.
  double fps = numberAttr(effect, "fps", 15);
  if (!(fps > 0)) fps = 15;
  rt::Ref<rt::Object> tile;
  rt::String tileName = effect->attr("tile");
  if (!tileName.isNull()) tile = tiles::Tile::get(tileName);
  if (!tile) tile = tiles::EmptyTile::get();
  const bool paused = runWhilePaused || orvexfl::WindowCount::window_ct > 0;
  // Captured now because the play ends later, when the global may hold another value. endHitEffect
  // deals damage only if the flag was set when the effect began.
  const bool flag = orvexfl::TouchAdapter::__is_action_key;
  rt::WeakRef<Object> self(rt::Ref<Object>(this));
  // The end callback has to exist before the sprite it reports on, so it reads the sprite from
  // this holder, filled right after construction. The references to object and sprite are weak, so
  // the callback keeps neither alive.
  auto holder = std::make_shared<rt::WeakRef<tiles::render::LinkedPlayAnimation>>();
  rt::Ref<rt::Function> onEnd = rt::nativeFunction(
      [self, flag, holder](rt::Args) {
        rt::Ref<Object> o = self.lock();
        rt::Ref<tiles::render::LinkedPlayAnimation> s = holder->lock();
        if (o && s) o->playEnded(flag, s);
        return rt::Dynamic();
      },
      -1);
  auto sprite = rt::make<tiles::render::LinkedPlayAnimation>(renderer, tile, effect->attr("animation"), fps, false,
                                                              onEnd, -0.5, -0.5, paused);
  *holder = sprite;
  // A strong reference, so the effect's address cannot be reused while the listener lives;
  // clearHitEffect compares addresses.
  rt::Ref<HitEffect> held = effect;
  sprite->addEventListener(rt::Event::REMOVED_FROM_STAGE,
                           rt::nativeFunction(
                               [self, held](rt::Args a) {
                                 if (rt::Ref<Object> o = self.lock())
                                   o->clearHitEffect(held, rt::arg(a, 0).as<rt::Event>());
                                 return rt::Dynamic();
                               },
                               1),
                           false, 1);  // before the player's own removal reports a pending end
  sprite->set_scaleY(scale);
  // With canFlip the sprite faces the way the renderer does and the `flip` argument is ignored.
  if (effect->attr("canFlip") == rt::String("true"))
    sprite->set_scaleX(scale * signOf(renderer->get_scaleX()));
  else
    sprite->set_scaleX(flip ? -scale : scale);
  setEffectPos(sprite, x_, y_);
  rt::String sfx = effect->attr("sfx");
  if (sfx.isNull()) sfx = orvexfl::adv::sound::Sound::resolve(nullptr, rt::Dynamic(effect->xml), rt::String("fx"));
  orvexfl::adv::sound::Sound::playLoc(sfx, sprite, nullptr, false, 2.0);
  renderer->get_parent()->addChild(sprite);
  if (effect->light) {
    // An object without an area borrows its attacker's, so the light can still be shown.
    rt::Ref<Area> lightArea = getArea();
    if (!lightArea) {
      if (auto byAttacker = effect->attacker.as<BaseObject>()) lightArea = byAttacker->getArea();
    }
    if (lightArea && lightArea->renderer) {
      auto layer = rt::as<platform::display::DisplayObjectContainer>(lightArea->renderer->light);
      if (layer) layer->addChild(rt::make<effects::Torchlight>(sprite, effect->light));
    }
  }
}

// Sets the sprite to half the distance between the renderer and the given point: renderer x 100
// and x_ 120 give 10. A null coordinate leaves that axis as it was.
void Object::setEffectPos(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& x_,
                          const rt::Dynamic& y_) {
  if (!sprite || !renderer) return;
  if (!x_.isNull()) sprite->set_x((x_.toFloat() - renderer->get_x()) * 0.5);
  if (!y_.isNull()) sprite->set_y((y_.toFloat() - renderer->get_y()) * 0.5);
}

void Object::endHitEffect(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite) {
  if (!hitFx) {
    orvexfl::OrvexFL::remove(sprite);
    return;
  }
  rt::Ref<HitEffect> effect = rt::as<HitEffect>(hitFx);
  // Damage may lead to the release of this object, and the code below still reads its fields.
  rt::Ref<Object> keep(this);
  rt::String dmg = effect->attr("damage");
  if (!dmg.isNull() && getArea() && health >= 1 && flag) {
    const int32_t amount = rt::parseInt(dmg.view()).value_or(0);
    withActionKey(flag, [&] {
      damage(amount, IGNORE_ARMOR | HIDE_ATTACKER, effect->attacker, effect->element, 0, false);
    });
  }
  if (hitFx.get() != effect.get()) return;  // the damage ended the effect (the sprite left the stage)
  auto player = rt::as<tiles::render::PlayAnimation>(sprite);
  if (effect->count <= 0) {
    if (renderer) setFrameSpeed(rt::Dynamic(renderer), 1.0);
    // Emptied before the sprite is removed, so the removal listener finds no effect to clear. A
    // completeAnimation therefore plays without the lock, and a new effect may start beside it.
    hitFx = nullptr;
    rt::String complete = effect->attr("completeAnimation");
    if (!complete.isNull() && player) {
      player->playAnimation(complete, false, tiles::render::PlayAnimation::removeOnCompleteFunction(), -0.5, -0.5);
    } else {
      orvexfl::OrvexFL::remove(sprite);
    }
    if (renderer) restoreTint(*this);
    return;
  }
  // The count holds the replays still to come: 2 means three plays, with damage tried at the end
  // of each. It is spent on the effect object itself, so handing the same object in again starts
  // from what is left.
  --effect->count;
  if (!player) return;
  rt::WeakRef<Object> self(rt::Ref<Object>(this));
  rt::WeakRef<tiles::render::PlayAnimation> weak(player);
  player->setFrame(0);
  player->playAnimation(effect->attr("animation"), false,
                        rt::nativeFunction(
                            [self, flag, weak](rt::Args) {
                              rt::Ref<Object> o = self.lock();
                              rt::Ref<tiles::render::PlayAnimation> s = weak.lock();
                              if (o && s) o->playEnded(flag, s);
                              return rt::Dynamic();
                            },
                            -1));
}

void Object::playEnded(bool flag, const rt::Ref<platform::display::DisplayObject>& sprite) {
  // A sprite taken off the stage before its play ended reports the end too;
  // its "removedFromStage" already released the object, and no damage follows.
  if (!sprite->get_stage()) return;
  endHitEffect(flag, sprite);
}

// Acts only for the effect that still holds the lock. A sprite playing its completeAnimation may
// leave the stage after a newer effect has begun, and must not end that one.
void Object::clearHitEffect(const rt::Ref<HitEffect>& effect, const rt::Ref<rt::Event>&) {
  if (!hitFx || hitFx.get() != effect.get()) return;
  hitFx = nullptr;
  if (renderer) {
    setFrameSpeed(rt::Dynamic(renderer), 1.0);
    restoreTint(*this);
  }
}

}  // namespace mining::world
