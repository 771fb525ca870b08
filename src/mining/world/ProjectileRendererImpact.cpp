// The impact half of the projectile sprite: the tile and object tests of a
// step and what a hit does.
#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitEffectEvent.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world {

namespace {

// Rounds to the nearest cell, halves upward: pixel 23 gives floor(1.9375) = 1, 24 gives 2, and -9
// gives floor(-0.0625) = -1.
int32_t projectileRendererImpactTileOf(int32_t pixel) { return rt::floatToInt(std::floor(pixel / 16.0 + 0.5)); }

// The hit rectangle all shots share.
rt::Ref<platform::geom::Rectangle>& sharedRectangle() {
  static rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return r;
}

bool holds(const rt::Ref<rt::Array<rt::Ref<world::Object>>>& list, const world::Object* o) {
  if (!list) return false;
  for (const rt::Ref<world::Object>& e : list->items())
    if (e.get() == o) return true;
  return false;
}

// A plain function with the sprite as its context pointer, the form in which getActionObject takes
// its filter.
bool filterEnemy(void* self, const rt::Ref<world::Object>& o, int32_t layer) {
  return static_cast<ProjectileRenderer*>(self)->isEnemy(o, layer);
}

// Puts the local-action flag back when the scope ends, also on a throw.
struct KeepActionFlag {
  bool saved = orvexfl::TouchAdapter::__is_action_key;
  ~KeepActionFlag() { orvexfl::TouchAdapter::__is_action_key = saved; }
};

// Clears the hit record being applied when the scope ends.
struct CurrentHitEffects {
  explicit CurrentHitEffects(const rt::Ref<HitEffects>& r) { HitEffects::current = r; }
  ~CurrentHitEffects() { HitEffects::current = nullptr; }
};

}  // namespace

rt::Ref<platform::geom::Rectangle> ProjectileRenderer::getRectangle() {
  rt::Ref<platform::geom::Rectangle>& r = sharedRectangle();
  // Half the difference to 16 keeps the rectangle centred: a width of 8 at xPos 100 starts at 104
  // and ends at 112, around the centre 108.
  r->setTo((16 - _width) * 0.5 + projectile->xPos, (16 - _height) * 0.5 + projectile->yPos, _width, _height);
  return r;
}

// Tiles come before objects, so a shot that ends on a tile hits no object in that step.
bool ProjectileRenderer::testStep(const rt::Ref<Area>& a) {
  Projectile& pr = *projectile;
  if (pr.hasFlag(Projectile::HIT_TILES)) {
    const int32_t tx = projectileRendererImpactTileOf(pr.xPos), ty = projectileRendererImpactTileOf(pr.yPos);
    const int32_t h = tileAt(a, tx, ty);
    if (h != NO_TILE) {
      tileHit(a, tx, ty, h);
      return true;
    }
  }
  return testObjects(a);
}

bool ProjectileRenderer::testObjects(const rt::Ref<Area>& a) {
  // One call hits at most one object. A piercing shot answers false even after a hit, and isEnemy
  // then refuses that object, so a later test can find another.
  rt::Ref<world::Object> target = a->getActionObject(getRectangle(), nullptr, &filterEnemy, this, overlap);
  return target && hit(target);
}

int32_t ProjectileRenderer::tileAt(const rt::Ref<Area>& a, int32_t tx, int32_t ty) {
  // A shot never stops on the tile it starts in.
  if (tx == start_x && ty == start_y) return NO_TILE;
  // Water is asked first, so a cell under water answers WATER whatever tile it holds, unless the
  // shot flies under water.
  if (!projectile->hasFlag(Projectile::UNDERWATER) && a->isWater(tx, ty)) return WATER;
  return tiles::TileMap::layerValue(a->cellAt(tx, ty), 0);
}

void ProjectileRenderer::tileHit(const rt::Ref<Area>& a, int32_t tx, int32_t ty, int32_t h) {
  // Removing the projectile can drop the last other reference to this sprite, and `stopped` is
  // still written after that.
  rt::Ref<ProjectileRenderer> hold(this);
  rt::Ref<Projectile> p = projectile;
  // Water is never cracked or dug: the shot only ends in it.
  const rt::String breakTile = p->xml && h != WATER ? p->xml->get(rt::String("breakTile")) : rt::String();
  rt::Ref<renderer::AreaRenderer> view = a->renderer;
  if (!breakTile.isNull() && view) {
    // A value that is no number counts as power 0. Only what exceeds the mining cost cracks the
    // tile: power 5 against cost 3 gives d = 2 and moves the crack on by breakPower * 2 frames.
    const int64_t power = rt::parseInt(breakTile.view()).value_or(0);
    rt::Ref<tiles::Tile> tile(a->tile_index ? a->tile_index->find(h) : nullptr);
    const int64_t d = power - Area::getMineCost(tile, true);
    if (d >= 1) {
      if (rt::Ref<renderer::BreakBrick> crack = view->getBrickBreak(tx, ty)) {
        crack->setFrame(crack->frame + p->breakPower * static_cast<double>(d));
        double end = 1.0;
        if (crack->anim) {
          const auto& cdf = crack->anim->cdf;
          // The last cumulative value over the frame step is the crack's length in frames: 1.0
          // with a step of 0.25 gives 4, reached from 3.999 on. A missing table, or a step of 0,
          // ends up as length 1 below.
          end = cdf && cdf->length() > 0 ? cdf->get(cdf->length() - 1) / crack->deltaFrame : 0.0;
        }
        if (!std::isfinite(end) || end <= 0) end = 1.0;
        if (crack->frame >= end - CRACK_EPSILON) {
          view->endBrickBreak(tx, ty);
          p->wrap([&] {
            const rt::String id = a->mine(tx, ty, h, 0, p->get_spawner());
            // The ore the cell held is left lying where the tile was.
            if (!id.isNull() && item::ItemInfo::exists(id))
              if (rt::Ref<ObjectInfo> info = ObjectInfo::get(id))
                if (rt::Ref<world::Object> ore = info->create(rt::Dynamic(tx * 16), rt::Dynamic(ty * 16))) a->addObject(ore);
          });
        }
      }
    }
  }
  // A tile or water hit reports a null object. The event runs before the projectile leaves the
  // area.
  p->runEvent(rt::String("onHit"), nullptr, rt::String("object"), rt::Dynamic());
  a->removeProjectile(p);
  stopped = true;
}

// Filters on the shooter's rules before the attack value; a shot without a shooter skips them.
// Objects already pierced are refused first.
bool ProjectileRenderer::isEnemy(const rt::Ref<world::Object>& object, int32_t) {
  if (!object || holds(hitObjects, object.get())) return false;
  Projectile& pr = *projectile;
  rt::Ref<world::Object> spawner = pr.get_spawner();
  if (spawner && !spawner->projectileCanHurt(rt::Dynamic(object))) return false;
  if (object.get() == spawner.get()) return false;
  // Plain objects answer 0 and are never hit.
  return pr.getAttack(object) > 0;
}

bool ProjectileRenderer::hit(const rt::Ref<world::Object>& object) {
  // The forced flag covers this hit alone. For an object that is no player the flag stays as the
  // caller set it.
  KeepActionFlag keep;
  if (object->isPlayer(true))
    orvexfl::TouchAdapter::__is_action_key = true;
  else if (object->isPlayer())
    orvexfl::TouchAdapter::__is_action_key = false;
  return __hit(object);
}

bool ProjectileRenderer::__hit(const rt::Ref<world::Object>& object) {
  rt::Ref<ProjectileRenderer> hold(this);
  rt::Ref<Projectile> p = projectile;
  const bool pierce = p->hasFlag(Projectile::PIERCE);
  if (pierce) {
    if (holds(hitObjects, object.get())) return false;
    if (!hitObjects) hitObjects = rt::make<rt::Array<rt::Ref<world::Object>>>();
    // Recorded before the health test, so a piercing shot does not try a dead object again either.
    hitObjects->push(object);
  }
  if (object->health <= 0) {
    RT_TRACE(rt::String((object->info ? object->info->id.std() : std::string("null")) + " is already dead? " +
                        std::to_string(object->health)));
    // False lets the shot fly on, even one that does not pierce.
    return false;
  }
  // Keeps the first object hit; later hits of a piercing shot do not replace it.
  if (!p->get_hit()) p->set_hit(object);
  rt::Ref<Area> a = p->getArea();
  if (!a) a = area.lock();

  if (!orvexfl::TouchAdapter::__is_action_key) {
    // Another game applies this hit: only its sound, and the shot ends here.
    if (a && a->renderer && !p->hit_sfx.isNull())
      orvexfl::adv::sound::Sound::playLoc(p->hit_sfx, rt::Ref<platform::display::DisplayObject>(this));
    if (!pierce && a) a->removeProjectile(p);
    return !pierce;
  }

  // Called for its effect alone; the scale below is read from the `renderer` field.
  object->getRenderer();
  const double dx = p->dx, dy = p->dy;
  // Compares the velocity with both diagonals: (5, 0) gives 1, (-5, 0) gives -1 and (0, 5) gives
  // 0.
  const int32_t dir = dx > dy ? 1 : dx >= -dy ? 0 : -1;
  const int32_t armour = p->hasFlag(Projectile::IGNORE_ARMOR) ? 2 : 0;
  const double sx = object->renderer ? object->renderer->get_scaleX() : 0;
  // A positive scale counts as facing -1, so a critical needs the shot to move the way its target
  // faces. The CRITICAL flag grants one regardless of facing, canCritical and NO_CRITICAL.
  const int32_t facing = sx > 0 ? -1 : sx < 0 ? 1 : 0;
  const bool critical =
      (object->canCritical() && facing == dir && !p->hasFlag(Projectile::NO_CRITICAL)) ||
      p->hasFlag(Projectile::CRITICAL);
  rt::Ref<world::Object> spawner = p->get_spawner();
  // Decides who is credited in loseHealth. When it is the object itself, the loot of a kill is
  // spawned further down; otherwise this method spawns none.
  const rt::Ref<world::Object> collector = object->projectileKillCollect() && spawner ? spawner : object;
  rt::Ref<enemy::Enemy> enemy = rt::as<enemy::Enemy>(object);
  // Read before the damage, so the onHit callback gets the value from before the hit.
  const int32_t minDefense = enemy ? enemy->getMinDefense() : 0;

  auto effects = rt::make<HitEffects>();
  // The direction gives the sign: knockback 3 with dir -1 becomes -3. With dir 0 the record's
  // knockback is left untouched.
  if (dir != 0 && p->knockback != 0) effects->knockback = p->knockback * dir;
  effects->steal = p->steal;
  effects->sfx = p->hit_sfx;
  // A shot that scales over its flight shows the effect at scale 1 instead of its momentary size.
  effects->hitEffect = rt::make<HitEffectEvent>(
      rt::Atom(), ObjectInfo::parseHitEffectString(rt::Dynamic(spawner), p->element, p->hitEffect), rt::Dynamic(get_x()),
      rt::Dynamic(get_y()), get_scaleX() < 0, std::isnan(scaleTo) ? get_scaleY() : 1.0);

  const int32_t power = p->getAttack(object);
  int32_t dealt = 0;
  {
    // The record is current only while loseHealth runs, and is cleared again before execute, which
    // needs the damage dealt.
    CurrentHitEffects current(effects);
    // The third argument adds two independent bits: 1 for a critical, 2 for ignored armour, 3 for
    // both.
    dealt = object->loseHealth(power, (critical ? 1 : 0) + armour, rt::Dynamic(collector), p->element, -dir, false);
  }
  effects->execute(object, rt::Dynamic(spawner), rt::Dynamic(a ? a->renderer : nullptr), dealt);
  if (collector.get() == object.get() && object->health <= 0 && a)
    Projectile::spawnLoot(a, object, spawner, p->element, p->lootHandler);
  p->runEvent(rt::String("onHit"), nullptr, rt::String("object"), rt::Dynamic(object));
  if (!pierce && a) a->removeProjectile(p);
  // Runs last, after damage, loot and removal, so the callback sees the finished hit.
  if (!p->onHit.isNull())
    rt::callFunction(p->onHit, {rt::Dynamic(object), rt::Dynamic(dealt), rt::Dynamic(minDefense)});
  return !pierce;
}

}  // namespace mining::world
