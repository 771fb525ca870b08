/*
 * Turns received positions and the frame step into the movement, facing and animations of a remote
 * player's sprite. A position enters through setPos, which moves the player at once or starts a
 * move track; while that track runs, a later position takes over its completion callback and is
 * replayed when the walk ends. nextScale carries the facing from setPos to finishWalk, and a set
 * onComplete marks a one-shot body animation that idle and walk must not replace. init attaches
 * the light and pause listeners that destroy takes off again.
 */
#include "mining/renderer/RemotePlayerRenderer.hpp"

#include <cmath>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/Stats.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/NameTag.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "platform/geom/ColorTransform.hpp"

namespace mining::renderer {

namespace {

// The key is built once and used for both lookup and removal, so the two address the same track.
const rt::String& moveKey() {
  static const rt::String k = lerps::Tracks::keyOf(world::MoveKeyframe::__staticClass());
  return k;
}

// Returns the walk in progress or null. An entry without a target counts as no walk, so a new
// position is not left waiting for it.
rt::Ref<lerps::LerpTrack> moveTrack(const lerps::LerpSpriteBase& s) {
  if (!s.tracks || !s.tracks->tracks) return nullptr;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(moveKey());
  return t && *t && (*t)->to ? *t : nullptr;
}

void dropMove(lerps::LerpSpriteBase& s) {
  if (s.tracks && s.tracks->tracks) s.tracks->tracks->remove(moveKey());
}

bool slotHolds(const rt::Ref<item::EquipmentSlots>& eq, const char* slot) {
  return eq && eq->getItem(rt::String(slot));
}

}  // namespace

RemotePlayerRenderer::RemotePlayerRenderer(const rt::Ref<Player>& p) : PlayerObjectRenderer(p) {
  addChild(rt::make<ObjectHealthBar>(p));
  addChild(rt::make<NameTag>(p, p));
}

rt::Ref<world::Area> RemotePlayerRenderer::get_area() const { return area.lock(); }

// Width takes its size from scaleY, so mirroring keeps the proportions: scaleY 2 with facing -1
// gives scaleX -2. Clearing nextScale here means a waiting facing is used up once applied.
void RemotePlayerRenderer::applyFacing(int32_t facing) {
  set_scaleX(get_scaleY() * facing);
  nextScale = 0;
}

// ---- stage ----

void RemotePlayerRenderer::init(const rt::Ref<rt::Event>& e) {
  PlayerObjectRenderer::init(e);
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  dropMove(*this);
  applyFacing((p->__flags & 1) ? 1 : -1);
  set_alpha(0);
  // A player without health gets no fade and is left at alpha 0 by this method.
  if (p->health > 0) lerp(rt::make<lerps::AlphaKeyframe>(1.0), 10);
  area = rt::as<world::Area>(p->area.lock());
  // The function objects are made once and kept, because removal in destroy has to pass the same
  // objects that were added.
  if (!lightListener_) {
    lightListener_ = rt::self(this, &RemotePlayerRenderer::changeLight);
    pausedListener_ = rt::self(this, &RemotePlayerRenderer::updatePaused);
  }
  if (p->stats) {
    rt::Ref<Stat> stat = p->stats->get(rt::String("light"));
    // The stat itself is remembered, weakly, so destroy can detach from the one subscribed here
    // even when the player is already gone.
    lightStat_ = stat;
    if (stat) stat->addEventListener(rt::Atom("updated"), lightListener_);
  }
  if (p->paused) p->paused->addEventListener(rt::Atom("updated"), pausedListener_);
  // Called by hand so that a player who was already paused when the sprite joined is shown that
  // way without waiting for an event.
  updatePaused();
}

void RemotePlayerRenderer::destroy(const rt::Ref<rt::Event>& e) {
  PlayerObjectRenderer::destroy(e);
  if (rt::Ref<Stat> stat = rt::as<Stat>(lightStat_.lock())) stat->removeEventListener(rt::Atom("updated"), lightListener_);
  lightStat_ = nullptr;
  if (rt::Ref<Player> p = player.lock())
    if (p->paused && pausedListener_) p->paused->removeEventListener(rt::Atom("updated"), pausedListener_);
}

// ---- received positions ----

void RemotePlayerRenderer::setPos(int32_t x, int32_t y, int32_t facing, double time) {
  if (rt::Ref<lerps::LerpTrack> walk = moveTrack(*this)) {
    // Only the latest position waits for the running walk.
    rt::WeakRef<RemotePlayerRenderer> me(this);
    // Assigning onComplete replaces finishWalk or an earlier waiting position. If A is being
    // walked while B and then C arrive, B is overwritten and C is replayed. The weak reference
    // keeps the callback from holding the sprite alive.
    walk->onComplete = rt::fn([me, x, y, facing, time] {
      if (rt::Ref<RemotePlayerRenderer> r = me.lock()) r->setPos(x, y, facing, time);
    });
    return;
  }
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  rt::Ref<world::Area> a = rt::as<world::Area>(p->area.lock());
  // The test for null comes first because a missing player area and an unset sprite area would
  // otherwise compare equal and let the position through.
  if (!a || a.get() != area.lock().get()) return;
  const bool hit = anim_id.view() == "hit";
  double dx = x - p->xPos;
  const double dy = p->yTile - y;
  const int32_t loop = a->structures ? a->structures->loop : -1;
  // In a looping world the shorter way round is taken. With loop 100 the width is 1600 pixels;
  // going from xPos 1590 to x 10 gives dx -1580, which becomes 20, so the walk below aims at 1610
  // instead of crossing the whole world. A loop below 1 means no wrapping.
  if (loop >= 1) {
    const double w = loop * 16.0;
    if (dx > w * 0.5)
      dx -= w;
    else if (-w * 0.5 > dx)
      dx += w;
  }
  // Squared distances are compared, so no root is needed: 60 by 70 pixels gives 8500, within 9216,
  // and is walked, while 70 by 70 gives 9800 and jumps. An unchanged position also goes to the
  // jump branch, which still applies the facing.
  if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= double(WALK_LIMIT) * WALK_LIMIT && get_stage()) {
    // A replayed position has replaced finishWalk, so the facing of the walk before it is still
    // waiting and is applied here, before the new one takes its place.
    if (nextScale != 0) applyFacing(nextScale);
    nextScale = facing;
    const double frames = std::ceil(time);
    // A time that is no finite number of frames cannot be walked: the player moves at once.
    if (!std::isfinite(frames) || frames < 1) {
      p->setPosition(x, y);
      applyFacing(nextScale);
      if (!hit) playIdle();
      return;
    }
    lerp(rt::make<world::MoveKeyframe>(p, static_cast<int32_t>(p->xPos + dx), y), static_cast<int32_t>(frames),
         rt::self(this, &RemotePlayerRenderer::finishWalk));
    if (!hit) {
      if (y != p->yTile && p->willConsumePlayerMove())
        playIdle();
      else
        playWalk(false);
    }
    return;
  }
  dropMove(*this);
  p->setPosition(x, y);
  applyFacing(facing);
  if (!hit) playIdle();
}

void RemotePlayerRenderer::finishWalk() {
  if (nextScale != 0) applyFacing(nextScale);
  if (anim_id.view() != "hit") playIdle();
}

// ---- frame step ----

void RemotePlayerRenderer::runOnComplete() {
  // The callback is cleared before it runs. It may set a new onComplete, which clearing afterwards
  // would wipe, and playIdle and playWalk do nothing while one is set.
  if (rt::Ref<rt::Function> cb = onComplete) {
    onComplete = nullptr;
    rt::callFunction(rt::Dynamic(cb), {});
  }
}

void RemotePlayerRenderer::advanceFrame(double delta) {
  // Callbacks run during this step may drop the last outside reference, so the sprite holds itself
  // until the method returns.
  rt::Ref<RemotePlayerRenderer> hold(this);
  rt::Ref<Player> p = player.lock();
  if (!p) {
    _advanceFrame(delta);
    return;
  }
  if (p->health <= 0) dropMove(*this);
  if (_pause_flash_ct > 0) {
    _pause_flash_ct -= delta;
    if (_pause_flash_ct <= 0) {
      if (sprite) sprite->set_alpha(sprite->get_alpha() > 0.7 ? 0.6 : 0.9);
      // Adding 30 instead of assigning it keeps the overshoot, so the blink does not drift: 0.4
      // minus a delta of 1 is -0.6, and the next count starts at 29.4.
      _pause_flash_ct += 30;
    }
  }
  if (p->health > 0 && p->renderer.get() == this) {
    // In this case the timers, body frames and tool frames below are left untouched.
    if (delta > 999 || !p->area.lock()) {
      _advanceFrame(delta);
      return;
    }
    set_alpha(1);
    if (resetCt > 0) {
      resetCt -= delta;
      if (resetCt <= 0 && sprite) {
        rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
        ct->redMultiplier = ct->greenMultiplier = ct->blueMultiplier = 1;
        sprite->setColorTransform(*ct);
      }
    }
    // Stun time stands still during the hit animation, and the effect cooldown waits until hitFx
    // is unset.
    if (anim_id.view() != "hit" && stunCt > 0) stunCt -= delta;
    if (!p->hitFx && hitEffectCooldown > 0) hitEffectCooldown -= delta;
    _advanceFrame(delta);
    // A one-shot body animation ends only on a frame that advanced time: a
    // frame of no time never completes a stagger or another one-shot.
    if (sprite && sprite->sprite && !sprite->setFrame(sprite->sprite->frame + delta, !onComplete) && delta > 0) {
      // The body is rewound before the callback runs, so an animation or frame chosen by the
      // callback is not reset afterwards.
      sprite->setFrame(0);
      runOnComplete();
    }
    if (advEq) incEquipFrame(delta, loopEq);
    return;
  }
  // Reached by a player without health or by a sprite that is no longer the player's renderer. The
  // body animation runs without looping and is not rewound at its end.
  _advanceFrame(delta);
  if (sprite && sprite->sprite && !sprite->setFrame(sprite->sprite->frame + delta, false) && delta > 0)
    runOnComplete();
}

// ---- pause ----

void RemotePlayerRenderer::updatePaused(const rt::Dynamic&) {
  // A missing player or a null value counts as not paused. A count of 0 turns the blink in
  // advanceFrame off; 30 starts it, with the first change from 0.6 to 0.9 when that count runs
  // out.
  rt::Ref<Player> p = player.lock();
  const rt::Dynamic v = p && p->paused ? p->paused->get() : rt::Dynamic();
  const bool paused = !v.isNull() && v.toInt() != 0;
  _pause_flash_ct = paused ? 30 : 0;
  if (sprite) sprite->set_alpha(paused ? 0.6 : 1);
}

void RemotePlayerRenderer::changeLight(const rt::Dynamic&) { equipmentChanged(); }

// ---- tool use ----

void RemotePlayerRenderer::useTool(const rt::Ref<item::ItemInfo>& info, const rt::Ref<rt::Object>& projectile,
                                   const rt::Ref<item::ItemMutable>& item, const rt::String& slot) {
  PlayerObjectRenderer::useTool(info, projectile, item, slot);
  if (slot.view() == "pickaxe") {
    loopEq = true;
  } else {
    loopEq = false;
    if (info && info->xml && info->xml->exists(rt::String("repeat"))) {
      const std::string r = info->xml->get(rt::String("repeat")).std();
      char* end = nullptr;
      const double n = std::strtod(r.c_str(), &end);
      // The whole text has to be a positive number: "3" loops, while "0", "3x" and an empty text
      // do not, since "3x" leaves end on the x.
      loopEq = !r.empty() && end && *end == 0 && n > 0;
    }
  }
  advEq = true;
  rt::Ref<Player> p = player.lock();
  if (!info || !info->slots || !sprite || !sprite->items) return;
  for (const rt::String& s : info->slots->items()) {
    // Layers in the slots the used item occupies are made transparent, except where the vanity set
    // reports a used item for that slot.
    if (p && p->vanity && p->vanity->getItemUsed(s)) continue;
    if (const rt::Ref<ItemAnimationRenderer>* layer = sprite->items->find(s))
      if (*layer) (*layer)->set_alpha(0);
  }
}

// The running tool animation is not cut off: loopEq goes off while advEq stays on, so frames keep
// advancing until fireEquipComplete finds loopEq false and clears advEq.
void RemotePlayerRenderer::endToolAction() {
  PlayerObjectRenderer::endToolAction();
  loopEq = false;
  advEq = true;
}

void RemotePlayerRenderer::fireEquipComplete(double x, double y) {
  // Cleared before the base call, so a tool animation started from within that call can switch
  // advancing on again.
  if (!loopEq) advEq = false;
  PlayerObjectRenderer::fireEquipComplete(x, y);
}

void RemotePlayerRenderer::playEquipAnim(const rt::String& anim, const rt::Ref<rt::Function>& cb) {
  PlayerObjectRenderer::playEquipAnim(anim, cb);
  advEq = true;
}

void RemotePlayerRenderer::clearEquipment() {
  PlayerObjectRenderer::clearEquipment();
  rt::Ref<Player> p = player.lock();
  const bool shield = p && p->shield && p->shield->get().as<item::Item>();
  // A held weapon, pickaxe or shield needs the equipment rebuilt; with none of them the active
  // item is simply emptied.
  if (p && (slotHolds(p->equipment, "weapon") || slotHolds(p->equipment, "pickaxe") || shield))
    updateEquipment();
  else
    setActive(nullptr, nullptr, rt::String());
}

// ---- movement animations ----

void RemotePlayerRenderer::playIdle() {
  if (onComplete) return;
  PlayerObjectRenderer::playIdle();
}

void RemotePlayerRenderer::playWalk(bool force) {
  if (onComplete) return;
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // The column is the nearest tile: xPos 23 gives 1 and 24 gives 2. The row is the tile containing
  // yTile: 32 to 47 give 2, and 31 gives 1.
  const int32_t col = static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5));
  const int32_t row = static_cast<int32_t>(std::ceil((p->yTile + 1) / 16.0)) - 1;
  // A living player who can fall at this tile shows idle, not walking steps.
  if (p->health > 0 && p->canFall(col, row)) {
    playIdle();
    return;
  }
  PlayerObjectRenderer::playWalk(force);
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::RemotePlayerRenderer, "com.tamsinvoll.mining.renderer.RemotePlayerRenderer",
            mining::renderer::PlayerObjectRenderer)
void mining::renderer::RemotePlayerRenderer::__reflect(rt::ClassBuilder<RemotePlayerRenderer>& b) {
  using T = RemotePlayerRenderer;
  b.ctor<rt::Ref<mining::Player>>()
      .property("area", &T::get_area, nullptr)
      .field("loopEq", &T::loopEq)
      .field("advEq", &T::advEq)
      .field("_pause_flash_ct", &T::_pause_flash_ct)
      .field("nextScale", &T::nextScale)
      .method("setPos", &T::setPos)
      .method("finishWalk", &T::finishWalk)
      .method("updatePaused", &T::updatePaused, rt::opt(rt::Dynamic()))
      .method("changeLight", &T::changeLight, rt::opt(rt::Dynamic()));
}
