/*
 * Ties the player's sprite to the world through events: init subscribes to the player's health and
 * hidden state, sets up the light and lights the nearby tiles, and destroy undoes the
 * subscriptions, the light and the sound. The player is held weakly, so code that needs it locks
 * it first and copes with its being gone. Body animations go through setAnimation, and onComplete,
 * set right after it, marks one as playing once. Idle, walk and hand choices end in the
 * clearNextLoop hook, which a derived class can fill. Camera moves are made only by the sprite
 * that is the player's current renderer.
 */
#include "mining/renderer/PlayerObjectRenderer.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stats.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "platform/display/Stage.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HealthEvent.hpp"
#include "mining/world/LightInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Reflect.hpp"

namespace mining::renderer {

namespace {

// Rounds to the nearest tile of 16 units, halves upwards: xPos 23 gives column 1, 24 gives column
// 2, and -9 gives -1 because floor is used instead of a cast alone.
int32_t tileCol(const world::BaseObject& o) { return static_cast<int32_t>(std::floor(o.xPos / 16.0 + 0.5)); }
// yTile is divided by 16 too, so it is a position on the same scale as xPos and not a row index.
int32_t tileRow(const world::BaseObject& o) { return static_cast<int32_t>(std::floor(o.yTile / 16.0 + 0.5)); }

// Water at the object's nearest tile; none outside an area.
bool waterAt(const world::BaseObject& o) {
  rt::Ref<world::Area> a = rt::as<world::Area>(o.area.lock());
  return a && a->isWater(tileCol(o), tileRow(o));
}

// Takes away the one track kept for this keyframe type, so it stops driving its property while the
// other tracks run on. Does nothing when the sprite has no tracks.
void dropTrack(lerps::LerpSpriteBase& s, const rt::ClassInfo& kind) {
  if (s.tracks && s.tracks->tracks) s.tracks->tracks->remove(lerps::Tracks::keyOf(kind));
}

// The item held in the named slot of the player's equipment, or null.
rt::Ref<item::Item> slotItem(const rt::Ref<item::EquipmentSlots>& eq, const rt::String& slot) {
  return eq ? eq->getItem(slot) : nullptr;
}

// The first three are slot names; the last is an attribute read from the pickaxe's xml.
const rt::String kWeapon("weapon"), kShield("shield"), kPickaxe("pickaxe"), kHideOffhand("hideOffhand");

}  // namespace

// The light is made here but joins the display in init. A sprite built without a player, or before
// the area has a renderer, gets none, and init, destroy and equipmentChanged then skip their light
// work.
PlayerObjectRenderer::PlayerObjectRenderer(const rt::Ref<Player>& p) : PlayerRendererBase(p, 15) {
  if (!p) return;
  rt::Ref<world::Area> a = rt::as<world::Area>(p->area.lock());
  if (a && a->renderer)
    light = rt::make<effects::Torchlight>(rt::Ref<platform::display::DisplayObject>(this),
                                          p->info ? p->info->light : nullptr);
}

void PlayerObjectRenderer::nothing() {}

// May run again after destroy: the closures are kept and reused, since removal needs the same
// function objects that were added.
void PlayerObjectRenderer::init(const rt::Ref<rt::Event>& e) {
  PlayerRendererBase::init(e);
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  if (!hiddenListener_) {
    hiddenListener_ = rt::self(this, &PlayerObjectRenderer::updateHidden);
    damageListener_ = rt::self(this, &PlayerObjectRenderer::damage);
  }
  if (p->hidden) p->hidden->addEventListener(rt::Atom("updated"), hiddenListener_);
  p->addEventListener(world::HealthEvent::CHANGE_HEALTH, damageListener_);
  equipmentChanged();
  rt::Ref<world::Area> a = rt::as<world::Area>(p->area.lock());
  if (a) a->lightTiles(tileCol(*p), tileRow(*p), p->getLightRange());
  // The light goes into the area renderer's light layer, not under this sprite, which is why
  // destroy has to remove it separately.
  if (light && a) {
    rt::Ref<AreaRenderer> ar = rt::as<AreaRenderer>(a->renderer);
    if (ar && ar->light) ar->light->addChild(light);
  }
}

void PlayerObjectRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayerRendererBase::destroy(e);
  if (rt::Ref<Player> p = player.lock()) {
    if (p->hidden && hiddenListener_) p->hidden->removeEventListener(rt::Atom("updated"), hiddenListener_);
    if (damageListener_) p->removeEventListener(world::HealthEvent::CHANGE_HEALTH, damageListener_);
  }
  if (light) orvexfl::OrvexFL::remove(light);
  // A null name stops the named loop. The check below catches a handle without a stored name, for
  // which setLoopSfx returns early.
  setLoopSfx(rt::String());
  if (!loop_sfx.isNull()) {
    SoundSink::stop(loop_sfx);
    loop_sfx = rt::Dynamic();
  }
}

void PlayerObjectRenderer::kill() {}
// Called by playIdle, playWalk and updateEquipment; without an override those calls have no
// effect.
void PlayerObjectRenderer::clearNextLoop() {}

// ---- damage and flash ----

void PlayerObjectRenderer::damage(const rt::Ref<world::HealthEvent>& event) {
  // Healing and zero changes are ignored, as is a player outside any area.
  rt::Ref<Player> p = player.lock();
  if (!event || !p || event->delta >= 0 || !p->area.lock()) return;
  rt::Ref<world::BaseObject> attacker = event->attacker.as<world::BaseObject>();
  // A stagger needs an attacker other than the player, no "hit" animation already running and a
  // used-up stunCt. Any other loss of health falls through to the flash.
  if (attacker && attacker.get() != p.get() && anim_id.view() != "hit" && stunCt <= 0) {
    rt::Ref<platform::geom::Rectangle> ab = attacker->getBounds();
    const double ac = ab->x + ab->width * 0.5;
    rt::Ref<platform::geom::Rectangle> pb = p->getBounds();
    const double pc = pb->x + pb->width * 0.5;
    // The size comes from scaleY, so only the sign changes: with scaleY 1, an attacker centred at
    // 120 and a player at 100 give scaleX -1; equal centres give 1.
    set_scaleX(ac > pc ? -get_scaleY() : get_scaleY());
    if (p->hidden) p->hidden->set(rt::Dynamic());
    if (rt::Ref<rt::Function> cb = equipComplete) {
      // Cleared before the call, so the callback may set a new one without its being wiped, and
      // the old one cannot run twice.
      equipComplete = nullptr;
      rt::callFunction(rt::Dynamic(cb), {rt::Dynamic(false)});
    }
    if (sprite) sprite->setFrame(0);
    setAnimation(rt::String("hit"));
    dropTrack(*this, lerps::AlphaKeyframe::__staticClass());
    // Replaces any completion still waiting, which is then not called; the stagger ends in the
    // idle animation.
    onComplete = rt::self(this, &PlayerObjectRenderer::playIdle);
    const int32_t s = p->stats ? p->stats->getInt(rt::String("stun_resist")) : 0;
    // Resistance lengthens the pause between staggers: 0 gives 40 frames, 3 gives 70.
    stunCt = 10.0 * s + 40;
    return;
  }
  flash(0xFF6666, 10);
}

// Turns each colour byte into a multiplier: 0xFF6666 keeps red at 1 and cuts green and blue to 102
// / 255 = 0.4. A new flash restarts the countdown and does not add to it.
void PlayerObjectRenderer::flash(int32_t colour, double time) {
  if (sprite) {
    rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
    ct->redMultiplier = ((colour >> 16) & 255) / 255.0;
    ct->greenMultiplier = ((colour >> 8) & 255) / 255.0;
    ct->blueMultiplier = (colour & 255) / 255.0;
    sprite->setColorTransform(*ct);
  }
  resetCt = time;
}

// ---- light ----

void PlayerObjectRenderer::equipmentChanged() {
  if (!light) return;
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // Tested at the player's own tile even when riding, unlike inWater, which uses the vehicle's.
  const bool water = waterAt(*p);
  bool first = true;
  // The first light found replaces the old mix through update and later ones are added to it, so
  // lights of removed items do not linger.
  auto use = [&](const rt::Ref<world::LightInfo>& l) {
    if (!l) return;
    if (first) {
      light->update(l);
      first = false;
    } else {
      light->add(l);
    }
  };
  if (p->equipment && p->equipment->slots) {
    for (const rt::Ref<item::EquipmentSlots::Cell>& cell : p->equipment->slots->items()) {
      rt::Ref<item::Item> it = cell ? cell->get().as<item::Item>() : nullptr;
      if (!it || !it->info) continue;
      rt::Ref<world::LightInfo> l = it->info->getLight(it->getNameStr());
      if (!l) continue;
      // An item whose running cost the player cannot meet gives no light.
      if (it->info->equipCost) {
        const rt::String slot = it->info->xml ? it->info->xml->get(rt::String("slot")) : rt::String();
        if (!it->info->equipCost->canRun(p, slot)) continue;
      }
      if (!Player::checkUnderwater(it->info, water)) continue;
      use(l);
    }
  }
  use(p->getModLight());
  // The player type's own light is a fallback, used only when neither equipment nor modifiers gave
  // one.
  if (first) light->update(p->info ? p->info->light : nullptr);
}

// ---- looping sound ----

void PlayerObjectRenderer::setLoopSfx(const rt::String& requested, bool location) {
  // Off the stage every request counts as null, so it can only stop a sound, not start one.
  const rt::String name = get_stage() ? requested : rt::String();
  // Asking for the name already stored leaves the loop running without a restart, even if
  // `location` differs.
  if (name.isNull() ? loop_sfx_name.isNull() : (!loop_sfx_name.isNull() && name == loop_sfx_name)) return;
  if (!loop_sfx.isNull()) {
    SoundSink::stop(loop_sfx);
    loop_sfx = rt::Dynamic();
  }
  loop_sfx_name = name;
  if (name.isNull()) return;
  loop_sfx = location ? SoundSink::playLoc(name, rt::Ref<platform::display::DisplayObject>(this), true)
                      : SoundSink::playSound(name, true);
}

// ---- animations ----

void PlayerObjectRenderer::playAnimation(const rt::String& anim, const rt::Ref<rt::Function>& cb) {
  if (rt::Ref<Player> p = player.lock())
    p->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("play"), rt::Dynamic(anim)));
  setAnimation(anim);
  // Kept non-null even without a callback, because a set onComplete is what keeps the animation
  // from looping.
  onComplete = cb ? cb : rt::fn([] { nothing(); });
}

bool PlayerObjectRenderer::inWater() {
  rt::Ref<Player> p = player.lock();
  if (!p) return false;
  if (rt::Ref<world::vehicle::Vehicle> v = p->vehicle) return waterAt(*v);
  return waterAt(*p);
}

void PlayerObjectRenderer::playIdle() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  static const rt::String hover("hover"), swim("swim"), idle("idle");
  // Flying wins over swimming. The animation restarts only when the name changes, but
  // clearNextLoop runs either way.
  const rt::String& name = p->isFlying() ? hover : inWater() ? swim : idle;
  if (anim_id != name) setAnimation(name);
  clearNextLoop();
}

void PlayerObjectRenderer::playWalk(bool force) {
  rt::Ref<Player> p = player.lock();
  // A player without health does not start walking, even with `force`.
  if (!p || p->health <= 0) return;
  const bool water = inWater();
  static const rt::String fly("fly"), swim("swim"), walk("walk");
  const rt::String& name = p->isFlying() ? fly : water ? swim : walk;
  if (force || anim_id != name) {
    setAnimation(name);
    if (water) clearNextLoop();
  }
}

// ---- held item ----

void PlayerObjectRenderer::updateEquipment() {
  PlayerRendererBase::updateEquipment();
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // Order of choice for the hand: active shield, then a pending equipment animation, then weapon,
  // then pickaxe.
  rt::Ref<item::Item> shield = p->shield ? p->shield->get().as<item::Item>() : nullptr;
  if (shield) {
    setActive(shield->info, shield->name, kShield);
  } else if (equipComplete) {
    // An equipment animation is pending: the held item stays.
  } else if (rt::Ref<item::Item> weapon = slotItem(p->equipment, kWeapon)) {
    setActive(weapon->info, weapon->name, kWeapon);
  } else {
    rt::Ref<item::Item> pick = slotItem(p->equipment, kPickaxe);
    // The pickaxe is not shown in water, nor when its xml sets hideOffhand to "true" and the
    // shield slot is filled.
    bool show = pick && !inWater();
    if (show && pick->info && pick->info->xml &&
        pick->info->xml->get(kHideOffhand).view() == "true" && slotItem(p->equipment, kShield))
      show = false;
    if (show) {
      setActive(pick->info, pick->name, kPickaxe);
    } else {
      // Nothing to hold: the old item is hidden unless it is the sprite now attacking. Returning
      // here skips clearNextLoop.
      if (sprite && sprite->active) sprite->active->set_visible(attacking && attacking.get() == sprite->active.get());
      return;
    }
  }
  clearNextLoop();
}

// ---- hidden dimming ----

double PlayerObjectRenderer::set_alpha(double value) {
  // The value passed in is the unhidden alpha: 0.8 becomes 0.4 while hidden. Passing an already
  // halved alpha back would halve it again.
  rt::Ref<Player> p = player.lock();
  const bool hidden = p && p->hidden && !p->hidden->get().isNull() && !p->hidden->get().toString().isNull();
  return PlayerRendererBase::set_alpha(hidden ? value * 0.5 : value);
}

// Starts again from 1 to avoid that double halving, and leaves a fully transparent sprite at 0.
void PlayerObjectRenderer::updateHidden(const rt::Dynamic&) { set_alpha(get_alpha() == 0 ? 0 : 1); }

// ---- height snap and camera ----

bool PlayerObjectRenderer::litTest() {
  // Answers the player's cameraCentered, or true without a player; both camera methods hand it to
  // centerOn.
  rt::Ref<Player> p = player.lock();
  return !p || p->cameraCentered();
}

void PlayerObjectRenderer::teleport() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<platform::geom::Rectangle> b = p->getBounds();
  // Centre of the bounds plus the offset: y 100, height 32 and offset -2 give 114. The x position
  // is left alone.
  set_y(b->y + b->height * 0.5 + p->_offsetY);
  rt::Ref<AreaRenderer> camera = rt::as<AreaRenderer>(Main::currentAreaRenderer);
  if (camera && p->isPlayer(true) && p->renderer.get() == this && p->area.lock())
    camera->centerOn(get_x(), get_y(), litTest(), true);
  // Dropped even without a camera, or the position track could pull the sprite away from the new
  // height.
  dropTrack(*this, lerps::PositionKeyframe::__staticClass());
}

void PlayerObjectRenderer::updateScroll(bool instant) {
  rt::Ref<Player> p = player.lock();
  rt::Ref<AreaRenderer> camera = rt::as<AreaRenderer>(Main::currentAreaRenderer);
  if (!p || !p->isPlayer(true) || !camera) return;
  // A sprite that is no longer the player's renderer must not move the camera.
  if (p->renderer.get() != this || !p->area.lock()) return;
  camera->centerOn(get_x(), get_y(), litTest(), instant);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::PlayerObjectRenderer, "com.tamsinvoll.mining.renderer.PlayerObjectRenderer",
            mining::renderer::PlayerRendererBase)
void mining::renderer::PlayerObjectRenderer::__reflect(rt::ClassBuilder<mining::renderer::PlayerObjectRenderer>& b) {
  using T = mining::renderer::PlayerObjectRenderer;
  // The rt::opt values repeat the default arguments of the C++ declarations, such as 10 for flash;
  // change both together.
  b.ctor<rt::Ref<mining::Player>>()
      .field("light", &T::light)
      .field("onComplete", &T::onComplete)
      .field("loop_sfx", &T::loop_sfx)
      .field("loop_sfx_name", &T::loop_sfx_name)
      .field("resetCt", &T::resetCt)
      .field("stunCt", &T::stunCt)
      .field("hitEffectCooldown", &T::hitEffectCooldown)
      .staticMethod("nothing", &T::nothing)
      .method("kill", &T::kill)
      .method("clearNextLoop", &T::clearNextLoop)
      .method("playIdle", &T::playIdle)
      .method("playWalk", &T::playWalk)
      .method("damage", &T::damage)
      .method("flash", &T::flash, rt::opt(10.0))
      .method("equipmentChanged", &T::equipmentChanged)
      .method("setLoopSfx", &T::setLoopSfx, rt::opt(false))
      .method("playAnimation", &T::playAnimation, rt::opt(rt::Ref<rt::Function>()))
      .method("updateEquipment", &T::updateEquipment)
      .method("updateHidden", &T::updateHidden, rt::opt(rt::Dynamic()))
      .method("teleport", &T::teleport)
      .method("updateScroll", &T::updateScroll, rt::opt(false));
}
