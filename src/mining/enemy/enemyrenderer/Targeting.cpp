// Whom an enemy attacks, where its nearest target is, and how an attack is
// shown over its target ("overEnemy" attacks: the enemy vanishes while an
// animation plays on the target).

#include "mining/Main.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/enemyrenderer/Internal.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/LinkedPlayAnimation.hpp"

namespace mining::enemy {

namespace {

// Pixels per tile; hasTarget uses it to turn tiles into pixels, and getClosestForAttack adds one
// tile to its search.
constexpr int32_t TargetingT = 16;
// Flags are compared as text, so an absent attribute equals neither constant. A test against
// FALSE_ therefore means "on by default", and one against TRUE_ "off by default".
const rt::String TRUE_("true");
const rt::String FALSE_("false");

// An attribute of the phase element shown, else of the attack's own element.
rt::String displayAttr(const rt::Ref<rt::Xml>& xml, const rt::Ref<Attack>& attack, const rt::String& name) {
  // Presence decides, not content: an attribute that is present but empty on the phase still hides
  // the attack's own.
  if (xml && xml->exists(name)) return xml->get(name);
  if (attack && attack->xml && attack->xml->exists(name)) return attack->xml->get(name);
  return rt::String();
}

// A decimal attribute, 0 when absent or not a number.
double number(const rt::String& text) {
  if (text.isNull()) return 0;
  const double v = rt::parseFloat(text.std());
  // Infinity is turned into 0 as well, so it cannot reach the offsets and scales computed from it.
  return std::isfinite(v) ? v : 0;
}

}  // namespace

// ---- whom it attacks ----

bool EnemyRenderer::canAttack(const rt::Ref<world::Object>& obj) {
  // With needsAttack="false" the base class's check is bypassed and the choice of sides alone
  // decides.
  if (attr("needsAttack") == FALSE_) return shouldAttack(obj);
  return AttackRenderer::canAttack(obj);
}

// An object that cannot be attacked is refused first, then the base class may accept it, and after
// that the sides decide. An enemy that is neither hostile nor friendly picks no target of its own.
bool EnemyRenderer::shouldAttack(const rt::Ref<world::Object>& obj) {
  if (!obj || !obj->canAttack()) return false;
  if (AttackRenderer::shouldAttack(obj)) return true;
  // This branch always returns, so an enemy that is both hostile and marked friendly acts as
  // hostile.
  if (enemy->isHostile()) {
    if (obj->isPlayer()) return true;
    return obj->info && obj->info->xml && obj->info->xml->get(rt::String("friendly")) == TRUE_;
  }
  if (attr("friendly") == TRUE_) {
    if (obj->isPlayer()) return false;
    // A friendly enemy fights the hostile ones and spares players.
    return isHostile(obj);
  }
  return false;
}

bool EnemyRenderer::isHostile(const rt::Ref<rt::Object>& obj) {
  rt::Ref<Enemy> e = rt::as<Enemy>(obj);
  return e && e->isHostile();
}

// Probes the target with an attack of strength 1 and asks whether any damage would result. Unlike
// canAttack it does not look at sides, so another enemy may pass.
bool EnemyRenderer::canHurt(const rt::Ref<world::Object>& obj) {
  if (!hasAttack() || !obj || obj.get() == enemy.get()) return false;
  return obj->attackPower(rt::Dynamic(1), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(),
                          rt::Dynamic(enemy->isPlayer())) > 0;
}

// The second function is called just when the first accepts; getClosestForAttack puts the caller's
// filter first.
bool EnemyRenderer::dualFunc(const rt::Dynamic& f1, const rt::Dynamic& f2, const rt::Dynamic& arg) {
  if (!rt::callFunction(f1, {arg}).toBool()) return false;
  return rt::callFunction(f2, {arg}).toBool();
}

// ---- finding targets ----

rt::Ref<world::Object> EnemyRenderer::getAttackTarget(const rt::Ref<Attack>& attack) {
  if (!attack || !enemy) return nullptr;
  // The search reach includes the enemy's own width, while the final test compares the gap alone
  // with the range. With width 16 and range 24 the reach is 40, but a blocker 30 pixels away is
  // refused.
  const int32_t reach = enemy->_width + attack->range;
  // A breath attack also searches with half the reach as its last argument, 20 for a reach of 40;
  // other types pass 0.
  const int32_t v = attack->type == rt::String("breath") ? reach / 2 : 0;
  // Made on first use and kept, so repeated searches do not build a new function object each time.
  if (!canAttackFn_) canAttackFn_ = rt::self(this, &EnemyRenderer::canAttack);
  const rt::Dynamic check(canAttackFn_);
  // The blocker's bounds come moved to this side of a wrapping area's seam,
  // and the gap is measured across the seam too.
  if (rt::Ref<world::Blocker> c = enemy->getClosest(reach, 1, false, check, v)) {
    // Just the closest blocker is examined: if it is out of range, no farther one is tried on this
    // side.
    rt::Ref<world::Object> o = c->object.as<world::Object>();
    if (o && enemy->getXDistance(c->bounds, 1) <= attack->range) return o;
  }
  // The opposite direction is searched when the first gave no target and the attack is marked
  // omnidirectional, so direction 1 has priority even if the other side is nearer.
  if (attack->xml && attack->xml->get(rt::String("omnidirectional")) == TRUE_) {
    if (rt::Ref<world::Blocker> c = enemy->getClosest(reach, -1, false, check, v)) {
      rt::Ref<world::Object> o = c->object.as<world::Object>();
      if (o && enemy->getXDistance(c->bounds, -1) <= attack->range) return o;
    }
  }
  return nullptr;
}

rt::Ref<world::Blocker> EnemyRenderer::getClosestForAttack(const rt::Dynamic& filter, int32_t extra) {
  if (!enemy) return nullptr;
  // Each unit of extra widens the range by 3: range 24 with extra 4 gives 36, and the search below
  // covers 16 + 36 = 52 pixels. A negative result means there is nothing to search for.
  const int32_t r = getAttackRange(rt::String()) + 3 * extra;
  if (r < 0) return nullptr;
  rt::Dynamic check;
  // Unless "friendlyFire" is "false", whatever can be damaged counts; with "false", just what
  // canAttack accepts.
  if (attr("friendlyFire") != FALSE_) {
    if (!canHurtFn_) canHurtFn_ = rt::self(this, &EnemyRenderer::canHurt);
    check = rt::Dynamic(canHurtFn_);
  } else {
    if (!canAttackFn_) canAttackFn_ = rt::self(this, &EnemyRenderer::canAttack);
    check = rt::Dynamic(canAttackFn_);
  }
  // The caller's filter narrows the check and does not replace it. Both functions are captured as
  // traced values, not inside the closure.
  if (!filter.isNull()) {
    rt::Dynamic inner = check;
    check = rt::Dynamic(_EnemyRenderer::captured({filter, inner}, [](const rt::DynArray& c, rt::Args args) {
      return rt::Dynamic(dualFunc(c.get(0), c.get(1), args.size() > 0 ? args[0] : rt::Dynamic()));
    }));
  }
  return enemy->getClosest(TargetingT + r, 1, false, check, extra);
}

// The first melee attack in list order, or null; empty slots are skipped.
rt::Ref<Attack> EnemyRenderer::getMeleeAttack() {
  if (!attacks) return nullptr;
  static const rt::String MELEE("melee");
  for (int32_t i = 0; i < attacks->length(); ++i) {
    const rt::Ref<Attack>& a = attacks->get(i);
    if (a && a->type == MELEE) return a;
  }
  return nullptr;
}

// Tells whether something attackable is within the given number of tiles, on all four sides.
// Without an area the answer is no.
bool EnemyRenderer::hasTarget(int32_t tiles) {
  if (!enemy) return false;
  rt::Ref<world::Area> area = enemy->getArea();
  if (!area || !area->objects) return false;
  rt::Ref<platform::geom::Rectangle> b = enemy->getBounds();
  // A copy is grown, so the rectangle returned by getBounds stays as it was.
  platform::geom::Rectangle r(b->x, b->y, b->width, b->height);
  // The box grows on both sides: 2 tiles add 32 pixels to each edge, so a 16 by 16 enemy searches
  // 80 by 80. With 0 or a negative count the box stays at the enemy's own bounds.
  const double grow = static_cast<double>(tiles) * TargetingT;
  if (grow > 0) r.setTo(r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow);
  bool hit = false;
  rt::Ref<EnemyRenderer> hold(this);
  area->objects->getObjects(
      r,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        rt::Ref<world::Object> o = rt::as<world::Object>(b);
        if (!o || o.get() == enemy.get()) return false;
        // A candidate must block this enemy as well as be attackable, so things it can walk
        // through do not count.
        if (!o->isBlocking(enemy->info) || !canAttack(o)) return false;
        hit = true;
        return true;
      },
      nullptr, 0.5);
  return hit;
}

// ---- showing attacks on the target ----

void EnemyRenderer::showAttack(const rt::Ref<Attack>& attack, const rt::Ref<rt::Function>& hit, const rt::String& phase,
                               int32_t index, bool fire) {
  // The hit callback is wrapped so that checkAttack runs first and can show the attack over its
  // target. The sprite is held weakly: once it is gone, the hit does nothing.
  rt::Ref<rt::Function> h2 = _EnemyRenderer::capturedWeak<EnemyRenderer>(
      this, {rt::Dynamic(hit), rt::Dynamic(attack)}, [](EnemyRenderer& self, const rt::DynArray& c, rt::Args args) {
        self.checkAttack(c.get(0).as<rt::Function>(), c.get(1).as<Attack>(),
                         args.size() > 0 ? args[0].as<rt::Xml>() : nullptr);
        return rt::Dynamic();
      });
  // Without a named phase the attack starts with "pre".
  AttackRenderer::showAttack(attack, h2, phase.isNull() ? rt::String("pre") : phase, index, fire);
}

void EnemyRenderer::checkAttack(const rt::Ref<rt::Function>& hit, const rt::Ref<Attack>& attack,
                                const rt::Ref<rt::Xml>& xml) {
  // A copy that computes no hit still shows the attack over its target.
  if (!isOwner()) {
    // The target is not handed over with the hit, so a copy finds it again by its own search.
    if (rt::Ref<world::Object> t = getAttackTarget(attack)) checkDisplayOver(t, attack, xml);
  }
  // The original callback runs on owners and copies alike, after the display.
  if (hit) rt::callFunction(rt::Dynamic(hit), {rt::Dynamic(xml)});
}

// Shows the attack over its target when the base class reports a result above 0. Otherwise it is
// shown just for a player other than the local one.
int32_t EnemyRenderer::attackObject(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                    const rt::Ref<rt::Xml>& xml) {
  const int32_t r = AttackRenderer::attackObject(target, attack, xml);
  if (r > 0) {
    checkDisplayOver(target, attack, xml);
  } else if (target && target->isPlayer()) {
    // The other player's own game computes its miss; the attack is shown there too.
    rt::Ref<Main> main = Main::running();
    if (!main || main->player.get() != target.get()) checkDisplayOver(target, attack, xml);
  }
  return r;
}

// Plays the attack's animation in front of the target and hides the enemy meanwhile. Nothing
// happens unless "overEnemy" is "true" and the target has a renderer.
void EnemyRenderer::checkDisplayOver(const rt::Ref<world::Object>& target, const rt::Ref<Attack>& attack,
                                     const rt::Ref<rt::Xml>& xml) {
  if (!target || !enemy) return;
  if (displayAttr(xml, attack, rt::String("overEnemy")) != TRUE_) return;
  rt::Ref<platform::display::DisplayObject> tr = target->renderer;
  if (!tr) return;
  const double w = enemy->_width, h = enemy->_height;
  // Pixel offsets become fractions of the enemy's size, and the 0.5 subtracted below centres the
  // animation: width 32 with offsetX 8 gives 0.25 - 0.5 = -0.25. A size of 0 would divide by zero,
  // so it gives offset 0.
  const double ox = w != 0 ? number(displayAttr(xml, attack, rt::String("offsetX"))) / w : 0;
  const double oy = h != 0 ? number(displayAttr(xml, attack, rt::String("offsetY"))) / h : 0;
  rt::Ref<EnemyInfo> def = info();
  rt::Ref<tiles::Tile> tile = def && !def->tile.isNull() ? tiles::Tile::get(def->tile) : nullptr;
  static const rt::String ANIMATION("animation");
  // The phase's animation goes before the attack's; with neither, getAnim gets a null name.
  const rt::String state = xml && xml->exists(ANIMATION) ? xml->get(ANIMATION) : attack ? attack->animation
                                                                                          : rt::String();
  const rt::String name = getAnim(state);
  // Rounds to the nearest whole rate: a deltaFrame of 0.25 gives 15.
  const int32_t rate = rt::floatToInt(std::floor(deltaFrame * 60 + 0.5));
  auto a = rt::make<tiles::render::LinkedPlayAnimation>(tr, tile, name, rate, false,
                                                        tiles::render::PlayAnimation::removeOnCompleteFunction(),
                                                        ox - 0.5, oy - 0.5);
  const rt::String flip = displayAttr(xml, attack, rt::String("overFlip"));
  // The factor is applied to the target's own scale, so -1 mirrors the animation relative to the
  // way the target faces.
  if (!flip.isNull()) a->set_scaleX(tr->get_scaleX() * number(flip));
  rt::Ref<platform::display::DisplayObject> shown = a;
  if (glow) {
    auto g = rt::make<orvexfl::GlowSprite>();
    g->addChild(a);
    shown = g;
  }
  // Alpha 0 also changes the enemy's behaviour: damage() starts no hit animation, and
  // Enemy::canTouchTrap refuses traps until the sprite is visible again.
  set_alpha(0);
  // Added to the target's parent, after the target, so it shares the target's coordinates and is
  // drawn over it.
  if (rt::Ref<platform::display::DisplayObjectContainer> parent = tr->get_parent()) parent->addChild(shown);
}

}  // namespace mining::enemy
