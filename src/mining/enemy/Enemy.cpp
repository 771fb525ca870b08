/*
 * Reads an enemy's rules from its definition's XML once at construction, then answers what its
 * sprite, other enemies and attacks ask of it. Body parts and the roots of tentacle arms go into
 * one list, `subobjects`. Entering or leaving an area, turning and taking or giving back ids all
 * walk that list, and `updatePos` is where the place and mirroring of a part are worked out.
 * Hostility and visibility are computed on each call from health, game flags and sprite alpha, and
 * `canBeAttacked` combines them. Other rules look up attribute text on demand through `isTrue` and
 * `notFalse`. The registration at the end exposes the members by name.
 */
#include "mining/enemy/Enemy.hpp"

#include <cmath>
#include <string>

#include "lerp/ColorKeyframe.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/enemy/Internal.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Trace.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::enemy {

namespace {

constexpr double kPi = 3.141592653589793;
// Looked up in the class registry at run time, so it must match the name under which the arm class
// is registered.
const char* const kArmClass = "com.tamsinvoll.mining.enemy.Arm";

// An attribute of an element as an integer: `absent` when missing, 0 when it
// is no number.
int32_t intOf(const rt::Ref<rt::Xml>& e, const char* name, int32_t absent) {
  const rt::String v = e->get(rt::String(name));
  if (v.isNull()) return absent;
  return rt::parseInt(v.view()).value_or(0);
}

// An attribute as a float; `absent` when missing (NaN when no number).
double floatOf(const rt::Ref<rt::Xml>& e, const char* name, double absent) {
  const rt::String v = e->get(rt::String(name));
  return v.isNull() ? absent : rt::parseFloat(v.view());
}

// A definition named by an attribute of an arm element, or null when the
// attribute is absent or empty (an unknown id is logged by the lookup).
rt::Ref<world::ObjectInfo> definitionOf(const rt::Ref<rt::Xml>& e, const char* name) {
  const rt::String id = e->get(rt::String(name));
  if (id.isNull() || id.empty()) return nullptr;
  return world::ObjectInfo::get(id);
}

}  // namespace

rt::Ref<orvex::display::IPoint2D> Enemy::point = rt::make<orvex::display::IPoint2D>();
rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Enemy::hits;
rt::Ref<rt::Function> Enemy::random;

Enemy::Enemy(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::RideableObject(i, rt::floatToInt(px), rt::floatToInt(py)) {
  // A null definition is tolerated: the tint keeps its defaults, and the missing XML then ends
  // construction early, before any parts or arms are made.
  if (info) {
    color = info->color;
    colorScale = info->colorScale;
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return;
  hostileFlag = xml->get(rt::String("hostileFlag"));
  // An empty attribute counts as no attribute: it becomes the null string that `isHostile` tests
  // for.
  if (!hostileFlag.isNull() && hostileFlag.empty()) hostileFlag = rt::String();
  // "friendly" takes precedence: when it is "true", the "hostile" and "passPlayer" attributes are
  // not consulted at all.
  if (isTrue("friendly")) {
    _hostile = false;
    passPlayer = true;
  } else {
    _hostile = notFalse("hostile");
    passPlayer = isTrue("passPlayer");
  }

  if (rt::Ref<EnemyInfo> def = getInfo(); def && def->subobjects) {
    subobjects = rt::make<rt::Array<rt::Ref<world::Object>>>();
    for (int32_t k = 0; k < def->subobjects->length(); ++k) {
      rt::Ref<world::ObjectInfo> sd = def->subobjects->get(k);
      // Each part starts at the enemy's own position. `updatePos` moves it to its offset when the
      // enemy enters an area or turns.
      rt::Ref<world::Object> sub = sd ? sd->create(rt::Dynamic(xPos), rt::Dynamic(yTile)) : nullptr;
      if (!sub) continue;
      // The part's place on the body comes from its definition's offsets.
      sub->setOffset();
      sub->parent = rt::Ref<world::Object>(this);
      subobjects->push(sub);
    }
  }

  // Tentacle arms: each "arm" child naming an enemy definition.
  const rt::Dynamic armsIt = xml->elementsNamed(rt::String("arm"));
  // Kept outside the loop so that one successful lookup serves every arm. A failed lookup is
  // repeated, and logged, for each arm.
  const rt::ClassInfo* armClass = nullptr;
  Iteration::forEach(armsIt, [&](const rt::Dynamic& v) {
    rt::Ref<rt::Xml> e = v.as<rt::Xml>();
    if (!e) return;
    // Both lists are made before the definition is checked, so an arm with an unusable id can
    // leave `arms` empty rather than null. Test the length, not just the reference.
    if (!subobjects) subobjects = rt::make<rt::Array<rt::Ref<world::Object>>>();
    if (!arms) arms = rt::make<rt::Array<rt::Ref<rt::Object>>>();
    rt::Ref<world::ObjectInfo> def = world::ObjectInfo::get(e->get(rt::String("id")));
    if (!rt::as<EnemyInfo>(def)) return;
    if (!armClass) armClass = rt::ClassInfo::byName(kArmClass);
    if (!armClass) {
      RT_TRACE(rt::Dynamic(rt::String("No arm class found: ") + rt::String(kArmClass)));
      return;
    }
    const rt::String speedText = e->get(rt::String("speed"));
    // The value passed on is the inverse of the attribute: speed="120" gives 0.5 and speed="30"
    // gives 2. An absent attribute gives 60, the same as speed="1".
    const double speed = speedText.isNull() ? 60.0 : 60.0 / rt::parseFloat(speedText.view());
    // The arguments are positional and must keep the order that the arm class's `create` expects.
    // Angles are converted from degrees to radians (angle="90" becomes about 1.571) and "regrow"
    // is multiplied by 60 (regrow="2" becomes 120).
    rt::Dynamic arm = rt::ByName::callReflected(
        rt::Dynamic(armClass->value()), rt::Atom("create"),
        {rt::Dynamic(rt::Ref<Enemy>(this)), rt::Dynamic(def), rt::Dynamic(intOf(e, "x", 0)),
         rt::Dynamic(intOf(e, "y", 0)), rt::Dynamic(intOf(e, "length", 0)),
         rt::Dynamic(floatOf(e, "angle", 0) * kPi / 180), rt::Dynamic(floatOf(e, "angleDelta", 0) * kPi / 180),
         rt::Dynamic(floatOf(e, "diameter", 0)), rt::Dynamic(definitionOf(e, "end")),
         rt::Dynamic(floatOf(e, "regrow", 0) * 60), rt::Dynamic(speed)});
    rt::Ref<rt::Object> made = arm.as<rt::Object>();
    if (!made) return;
    // The root joins the ordinary parts, so the loops over `subobjects` place it, file it in the
    // area and give it an id. An arm without a root is still kept in `arms`.
    if (rt::Ref<world::Object> root = rt::ByName::reflectField(arm, rt::Atom("root")).as<world::Object>()) {
      root->parent = rt::Ref<world::Object>(this);
      subobjects->push(root);
    }
    arms->push(made);
  });

  const rt::String maxText = xml->get(rt::String("max_damage"));
  // An absent attribute keeps the default cap, whereas text that is no number sets the cap to 0.
  if (!maxText.isNull()) max_damage = rt::parseInt(maxText.view()).value_or(0);
}

// The comparison is exact, so "True" or "1" does not count as true. Without a definition or XML
// the answer is false.
bool Enemy::isTrue(const char* attribute) const {
  return info && info->xml && info->xml->get(enemy_detail::attrName(attribute)).view() == "true";
}

// The counterpart of `isTrue` for rules that are on by default: a missing definition, missing XML
// or a missing attribute all answer true.
bool Enemy::notFalse(const char* attribute) const {
  if (!info || !info->xml) return true;
  const rt::String v = info->xml->get(enemy_detail::attrName(attribute));
  return v.isNull() || v.view() != "false";
}

rt::Ref<EnemyInfo> Enemy::getInfo() const { return rt::as<EnemyInfo>(info); }

rt::Ref<EnemyInfo> Enemy::getEnemyInfo() const { return getInfo(); }

// ---- statics ----

bool Enemy::intersectX(int32_t x1, int32_t w1, int32_t x2, int32_t w2) {
  // The comparison is strict, so spans that only touch do not overlap: 0 to 16 against 16 to 32
  // gives 16 < 16, false. Moving the second span to start at 15 gives 15 < 16, true.
  return std::max(x1, x2) < std::min(x1 + w1, x2 + w2);
}

double Enemy::adjustBounds(const rt::Ref<rt::Object>& area, double ref, double x) {
  rt::Ref<world::Area> a = rt::as<world::Area>(area);
  if (!a) return x;
  const int32_t loop = a->getLoop();
  if (loop <= 0) return x;
  // The loop is counted in tiles of 16 pixels. With a loop of 100, L is 1600: for ref 100 and x
  // 1500, x exceeds 900 and becomes -100, which is 200 pixels from ref instead of 1400. Only one
  // shift is made, so x must not be more than one and a half loops from ref.
  const double L = loop * 16.0;
  if (x > ref + L / 2) return x - L;
  if (x < ref - L / 2) return x + L;
  return x;
}

// ---- sprite and area membership ----

rt::Ref<lerps::LerpSpriteBase> Enemy::createRenderer() {
  return rt::create<EnemyRenderer>(rt::Ref<Enemy>(this));
}

void Enemy::addedToArea() {
  addLights();
  world::RideableObject::addedToArea();
  rt::Ref<world::Area> a = getArea();
  if (subobjects && a && a->objects) {
    for (int32_t k = 0; k < subobjects->length(); ++k) {
      rt::Ref<world::Object> sub = subobjects->get(k);
      if (!sub) continue;
      // The part is placed before it is filed, so the object layer receives it at its proper
      // position and not where it was left.
      updatePos(sub);
      // A sub-object that is filed already (the enemy re-entering the same
      // area) is not filed twice.
      if (!a->objects->contains(sub.get())) a->objects->add(sub);
    }
  }
  // Set before the event runs, so that its handler finds the new area in the variables.
  if (vars) vars->set(rt::String("area"), rt::Dynamic(rt::Ref<rt::Object>(a)));
  runEvent(nullptr, rt::String("addedToArea"));
}

void Enemy::removedFromArea(const rt::Ref<rt::Object>& area) {
  removeLights(area);
  world::RideableObject::removedFromArea(area);
  // The area comes from the argument, so this does not depend on what `getArea` answers after the
  // base call.
  rt::Ref<world::Area> a = rt::as<world::Area>(area);
  if (subobjects && subobjects->length() > 0 && a && a->objects) {
    // The sub-objects leave with the enemy: not an action of the local player.
    orvexfl::transition::ActionKeyScope local(false);
    for (int32_t k = 0; k < subobjects->length(); ++k) {
      rt::Ref<world::Object> sub = subobjects->get(k);
      if (sub && a->objects->contains(sub.get()))
        a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(sub), nullptr, nullptr);
    }
  }
  if (vars) vars->set(rt::String("area"), rt::Dynamic(area));
  runEvent(nullptr, rt::String("removedFromArea"));
}

void Enemy::onPositionChanged() {
  // Every step comes here: a definition without the event costs no binding
  // of the player's variables.
  static const rt::String kEvent("positionChanged");
  if (!info || !Main::mayHaveEvent(info->xml, kEvent)) return;
  rt::Ref<Main> app = Main::current();
  runEvent(app ? app->player : nullptr, kEvent);
}

void Enemy::moveRenderer(int32_t oldX, int32_t oldY, bool created) {
  world::AttackableObject::moveRenderer(oldX, oldY, created);
  // Re-places all parts each time the sprite is moved, which keeps them attached to the body even
  // when the facing has not changed.
  onFlip();
  // The event runs only on the call that reports a new sprite, after the sprite and the parts have
  // been positioned.
  if (created) {
    orvexfl::transition::ActionKeyScope local(true);
    runEvent(nullptr, rt::String("initRenderer"));
  }
}

void Enemy::setTile(int32_t column, int32_t row, double framesPerPixel, const rt::Ref<rt::Function>& onComplete) {
  const int32_t px = column * 16;
  const int32_t py = row * 16;
  moveTo(px, py, framesPerPixel, onComplete);
  auto sign = [](int32_t d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); };
  // Besides starting the move, this shifts the position itself by at most one pixel per axis
  // towards the target. With xPos at 64 after `moveTo` and column 5, the target is 80 and xPos
  // becomes 65, so a body 16 pixels wide already reaches into column 5. On an axis that is at its
  // target the sign is 0 and nothing changes.
  setPosition(xPos + sign(px - xPos), yTile + sign(py - yTile));
}

void Enemy::onFlip() {
  if (subobjects)
    for (int32_t k = 0; k < subobjects->length(); ++k)
      if (rt::Ref<world::Object> sub = subobjects->get(k)) updatePos(sub);
  world::AttackableObject::onFlip();
}

// Spirits and invisible enemies block nothing, and anything that is not an enemy is blocked by the
// rest. Another enemy with "passEnemies" gets through when it is on the same side and does not
// list this one in its `attack_ids`. Otherwise this enemy blocks, unless it has "passEnemies"
// itself; then it blocks only a definition its own `attack_ids` names or one of the other side.
bool Enemy::isBlocking(const rt::Ref<world::ObjectInfo>& other) {
  if (isTrue("spirit")) return false;
  if (!isVisible()) return false;
  rt::Ref<EnemyInfo> them = rt::as<EnemyInfo>(other);
  if (!them) return true;
  rt::Ref<EnemyInfo> mine = getInfo();
  const rt::String ownId = infoId();
  const bool friendly = isTrue("friendly");
  const bool theyFriendly = them->isTrue("friendly");
  if (them->isTrue("passEnemies") && !(them->attack_ids && them->attack_ids->exists(ownId)) &&
      friendly == theyFriendly)
    return false;
  if (!isTrue("passEnemies")) return true;
  if (mine && mine->attack_ids && mine->attack_ids->exists(them->id)) return true;
  return friendly != theyFriendly;
}

bool Enemy::isBack() { return !isTrue("inFront"); }

bool Enemy::canFlip() { return notFalse("canFlip"); }

bool Enemy::canCritical() { return notFalse("canCritical"); }

// A disabled enemy is sorted with the items instead of the enemies.
int32_t Enemy::getLayer() { return enabled ? world::ObjectLayer::ENEMY_LAYER : world::ObjectLayer::ITEM_LAYER; }

void Enemy::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) {
  world::AttackableObject::playAnimation(name, callback, loop);
  if (rt::Ref<EnemyRenderer> r = rt::as<EnemyRenderer>(renderer)) r->resetAlpha();
}

bool Enemy::canEnterTile(int32_t tx, int32_t ty) {
  // An enemy that cannot move by itself is accepted on any tile. This is a text comparison, so
  // "0.0" does not qualify.
  if (info && info->xml && info->xml->get(enemy_detail::attrName("speed")).view() == "0") return true;
  return world::Object::canEnterTile(tx, ty);
}

bool Enemy::projectileCanHurt(const rt::Dynamic& projectile) {
  if (notFalse("friendlyFire")) return true;
  // With "friendlyFire" off, only an object that this enemy's sprite would itself attack can hurt
  // it. Without an attacking sprite nothing passes this test.
  rt::Ref<AttackRenderer> r = rt::as<AttackRenderer>(renderer);
  rt::Ref<world::Object> target = projectile.as<world::Object>();
  return r && r->shouldAttack(target);
}

void Enemy::__assignId() {
  // The parts take their ids before the enemy does, and only while it has none (a negative id). A
  // call on an enemy that already has an id leaves its parts alone.
  if (__id < 0 && subobjects)
    for (int32_t k = 0; k < subobjects->length(); ++k)
      if (rt::Ref<world::Object> sub = subobjects->get(k)) sub->__assignId();
  world::Object::__assignId();
}

void Enemy::__recycleId() {
  // The id has to be tested before the base call gives it back; afterwards the parts could no
  // longer be released by this condition.
  if (__id >= 0 && subobjects)
    for (int32_t k = 0; k < subobjects->length(); ++k)
      if (rt::Ref<world::Object> sub = subobjects->get(k)) sub->__recycleId();
  world::RideableObject::__recycleId();
}

rt::Dynamic Enemy::getBaseInventory() { return rt::Dynamic(); }

rt::String Enemy::getName() { return rt::String(); }

rt::String Enemy::getBGAnim() {
  rt::Ref<world::AttackableInfo> def = getAttackInfo();
  return def ? def->getAnim(rt::String("idle"), animPrefix) : rt::String();
}

// ---- added operations ----

bool Enemy::shouldPass(const rt::Ref<world::Object>& other) {
  // `passPlayer` answers first, even for a null `other`. Otherwise only horizontal overlap counts,
  // height is ignored, and the sprite must have no attack other than projectiles.
  if (passPlayer) return true;
  if (!other || !intersectX(xPos, _width, other->xPos, other->_width)) return false;
  rt::Ref<AttackRenderer> r = rt::as<AttackRenderer>(renderer);
  return r && !r->hasNonProjectile();
}

bool Enemy::isHostile() {
  if (!_hostile) return false;
  if (hostileFlag.isNull()) return true;
  // Any missing health overrides the flag: 99 of 100 gives 0.99, below 1, so the enemy is hostile.
  // The test is made afresh on each call and `_hostile` is not changed, so an enemy healed to full
  // depends on the flag again.
  if (static_cast<double>(health) / getMaxHealth() < 1) return true;
  rt::Ref<Main> app = Main::current();
  rt::Ref<State> state = app ? rt::as<State>(app->state) : nullptr;
  // Without a local game state the flag cannot be looked up and the enemy counts as hostile. A
  // state without a flag table counts as not holding the flag.
  if (!state) return true;
  return state->flags && state->flags->exists(hostileFlag);
}

bool Enemy::canBeAttacked(const rt::Dynamic&, bool ignoreSpirit) {
  // `ignoreSpirit` lifts only the spirit rule; visibility and hostility still have to hold.
  if (isTrue("spirit") && !ignoreSpirit) return false;
  if (!isVisible()) return false;
  return isHostile();
}

void Enemy::endSpeak(bool idle) {
  if (!idle) return;
  if (rt::Ref<AttackRenderer> r = rt::as<AttackRenderer>(renderer)) r->playIdle();
}

// Goes through the virtual `endSpeak`, so a kind that overrides that method also changes what this
// does.
void Enemy::playIdle() { endSpeak(true); }

void Enemy::writeData(const rt::Ref<rt::io::Output>&) {}

void Enemy::readData(const rt::Ref<rt::io::Input>&, int32_t) {}

// ---- other operations ----

void Enemy::beginSpeak() { _playAnimation(rt::String("talk"), nullptr); }

rt::Ref<platform::display::DisplayObject> Enemy::tint(const rt::Ref<platform::display::DisplayObject>& target) {
  if (!target) rt::throwNullReference();
  // Dividing by d equals channel * colorScale / 255. Colour 0xFF8000 at scale 1 gives multipliers
  // 1, about 0.502 and 0; at scale 2, d is 127.5 and they double. A scale of 0 makes d infinite
  // and the multipliers 0.
  const double d = 255 / colorScale;
  rt::Ref<platform::geom::ColorTransform> ct = target->getColorTransform();
  ct->redMultiplier = ((color >> 16) & 255) / d;
  ct->greenMultiplier = ((color >> 8) & 255) / d;
  ct->blueMultiplier = (color & 255) / d;
  // Clears any additive colour left on the target. The alpha values are not touched, so a fade in
  // progress keeps its level.
  ct->redOffset = ct->greenOffset = ct->blueOffset = 0;
  target->setColorTransform(*ct);
  return target;
}

void Enemy::changeTint(int32_t c, double scale, int32_t time) {
  if (c == color && scale == colorScale) return;
  // Stored before the sprite is looked at, so a change made while there is no sprite is still
  // remembered.
  color = c;
  colorScale = scale;
  rt::Ref<tiles::render::TileAnimationRenderer> r = rt::as<tiles::render::TileAnimationRenderer>(renderer);
  if (!r || !r->anim_sprite) return;
  if (time == 0) {
    tint(r->anim_sprite);
    return;
  }
  // The same multipliers as in `tint`; the two formulas must stay equal, or a gradual change would
  // end in a different colour from an immediate one.
  const double d = 255 / scale;
  r->anim_sprite->lerp(rt::make<lerps::ColorKeyframe>(((c >> 16) & 255) / d, ((c >> 8) & 255) / d, (c & 255) / d),
                       time, nullptr);
}

void Enemy::updatePos(const rt::Ref<world::Object>& sub) {
  if (!sub) return;
  orvexfl::transition::ActionKeyScope local(false);
  int32_t ox = sub->offsetX;
  // Without a sprite, or for an enemy that cannot flip, the offset is used as defined, with no
  // mirroring.
  if (renderer && canFlip()) {
    double s = renderer->get_scaleX();
    // Reverses the facing for this part alone, which affects both its sprite's scale and the side
    // it is placed on.
    if (sub->info && sub->info->xml && sub->info->xml->get(enemy_detail::attrName("flip")).view() == "true") s = -s;
    rt::Ref<world::Area> a = getArea();
    const bool linked = !(sub->info && sub->info->xml &&
                          sub->info->xml->get(enemy_detail::attrName("linkFlip")).view() == "false");
    if (a && a->renderer && linked) {
      // The facing can only be applied to an existing sprite, so in a drawn area a part without
      // one gets it here, with its dispatcher and first position, before the scale is set.
      if (!sub->renderer) {
        sub->renderer = sub->createRenderer();
        sub->set_darkness(1);
        if (sub->renderer) {
          sub->renderer->__dispatcher = rt::Ref<rt::EventDispatcher>(sub.get());
          sub->updateRendererPos(sub->xPos, sub->yTile, true);
        }
      }
      if (sub->renderer) sub->renderer->set_scaleX(s);
    }
    // Mirrors the offset within the body. For a body 48 wide and a part 16 wide at offset 4, it
    // becomes 48 - 16 - 4 = 28, so the part ends 4 pixels from the right edge. This also applies
    // to parts with linkFlip="false", which only keep their sprite's scale.
    if (s < 0) ox = _width - sub->_width - ox;
  }
  sub->setPosition(xPos + ox, yTile + sub->offsetY);
}

rt::Ref<world::Object> Enemy::getObjectByName(const rt::String& name) {
  if (!subobjects) return nullptr;
  for (int32_t k = 0; k < subobjects->length(); ++k) {
    rt::Ref<world::Object> sub = subobjects->get(k);
    if (sub && sub->info && sub->info->xml && sub->info->xml->get(rt::String("name")) == name) return sub;
  }
  return nullptr;
}

rt::Dynamic Enemy::getTileById(const rt::String& id) {
  if (!tileMap) return rt::Dynamic();
  return tileMap->get(id);
}

int32_t Enemy::getTileBlockId(int32_t tx, int32_t ty) {
  rt::Ref<world::Area> a = getArea();
  return a ? a->getTileId(tx, ty, 0) : -1;
}

bool Enemy::isVisible() {
  // An enemy without a sprite is not treated as transparent, so the rules also work where nothing
  // is drawn.
  if (renderer && !(renderer->get_alpha() > 0)) return false;
  if (_hidden) {
    rt::Ref<Main> app = Main::current();
    rt::Ref<Player> p = app ? rt::as<Player>(app->player) : nullptr;
    // A local player without `viewHidden` does not see the enemy. When there is no local player at
    // all, a hidden enemy counts as visible.
    if (p) return p->viewHidden && p->viewHidden->get().toBool();
  }
  return true;
}

int32_t Enemy::getMinDefense() {
  rt::Ref<world::AttackableInfo> def = getAttackInfo();
  // A negative value on the object means "not set" and falls back to the definition. With own
  // values -1 and 5 and a definition front of 12, the comparison is 12 against 5 and the result is
  // 5.
  const int32_t front = front_defense >= 0 ? front_defense : (def ? def->front_defense : 0);
  const int32_t back = back_defense >= 0 ? back_defense : (def ? def->back_defense : 0);
  return std::min(front, back);
}

void Enemy::remove() {
  rt::Ref<world::Area> a = getArea();
  if (a && a->objects) a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), nullptr, nullptr);
}

rt::Ref<orvex::display::IPoint2D> Enemy::moveIntoRange(const rt::Ref<world::Object>& target) {
  if (!target) return nullptr;
  rt::Ref<platform::geom::Rectangle> own = getBounds();
  // Works on copies, because R is shifted below and the objects' own bounds must stay as they are.
  auto R = rt::make<platform::geom::Rectangle>(own->x, own->y, own->width, own->height);
  rt::Ref<platform::geom::Rectangle> tb = target->getBounds();
  auto T = rt::make<platform::geom::Rectangle>(tb->x, tb->y, tb->width, tb->height);
  rt::Ref<world::Area> a = getArea();
  if (a ? a->intersectsLoop(R, T) : R->intersects(*T)) return nullptr;
  // In a looping area this brings the enemy's box to the side of the seam nearest the target, so
  // the shorter way round is measured.
  R->x = adjustBounds(a, T->x, R->x);
  int32_t x = xPos, y = yTile;
  // Each step aims for one pixel of overlap, since touching edges do not intersect. A box from 0
  // to 16 and a target from 40 to 56 give floor(40 - 16 + 1 + 0.5) = 25, so the box ends at 41.
  // The step is added to the unshifted xPos, so in a loop the result may lie beyond the seam.
  if (R->get_left() >= T->get_right())
    x += rt::floatToInt(std::floor(T->get_right() - R->get_left() - 1 + 0.5));
  else if (R->get_right() <= T->get_left())
    x += rt::floatToInt(std::floor(T->get_left() - R->get_right() + 1 + 0.5));
  if (R->get_top() >= T->get_bottom())
    y += rt::floatToInt(std::floor(T->get_bottom() - R->get_top() - 1 + 0.5));
  else if (R->get_bottom() <= T->get_top())
    y += rt::floatToInt(std::floor(T->get_top() - R->get_bottom() + 1 + 0.5));
  if (x == xPos && y == yTile) return nullptr;
  // The caller must read the coordinates before the next call by any enemy, as the same object is
  // filled again.
  point->x = x;
  point->y = y;
  return point;
}

bool Enemy::onScreen() {
  if (!renderer) return false;
  // The box is centred on the sprite's origin: a 48 by 32 enemy is tested from -24 to 24 across
  // and from -16 to 16 down.
  auto r = rt::make<platform::geom::Rectangle>(-_width / 2.0, -_height / 2.0, _width, _height);
  return orvexfl::OrvexFL::onScreen(renderer, r);
}

}  // namespace mining::enemy

// Lookups by name use these strings, so renaming a member in C++ must leave its string unchanged.
RT_REGISTER(mining::enemy::Enemy, "com.tamsinvoll.mining.enemy.Enemy", mining::world::RideableObject)
void mining::enemy::Enemy::__reflect(rt::ClassBuilder<mining::enemy::Enemy>& b) {
  using E = mining::enemy::Enemy;
  // The optional values given for `changeTint` below repeat the defaults of its declaration;
  // change both together, or calls by name and direct calls will differ.
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .field("allowAttack", &E::allowAttack)
      .field("enabled", &E::enabled)
      .field("hostileFlag", &E::hostileFlag)
      .field("_hostile", &E::_hostile)
      .field("subobjects", &E::subobjects)
      .field("arms", &E::arms)
      .field("passPlayer", &E::passPlayer)
      .field("max_damage", &E::max_damage)
      .field("color", &E::color)
      .field("colorScale", &E::colorScale)
      .field("tileMap", &E::tileMap)
      .staticField("point", &E::point)
      .staticMethod("intersectX", &E::intersectX)
      .staticMethod("adjustBounds", &E::adjustBounds)
      .method("shouldPass", &E::shouldPass)
      .method("isHostile", &E::isHostile)
      .method("canBeAttacked", &E::canBeAttacked)
      .method("endSpeak", &E::endSpeak)
      .method("playIdle", &E::playIdle)
      .method("writeData", &E::writeData)
      .method("readData", &E::readData)
      .method("beginSpeak", &E::beginSpeak)
      .method("tint", &E::tint)
      .method("changeTint", &E::changeTint, rt::opt(1.0), rt::opt(0))
      .method("updatePos", &E::updatePos)
      .method("getObjectByName", &E::getObjectByName)
      .method("getInfo", &E::getInfo)
      .method("getEnemyInfo", &E::getEnemyInfo)
      .method("getTileById", &E::getTileById)
      .method("getTileBlockId", &E::getTileBlockId)
      .method("isVisible", &E::isVisible)
      .method("getMinDefense", &E::getMinDefense)
      .method("remove", &E::remove)
      .method("attemptCatch", &E::attemptCatch)
      .method("canTouchTrap", &E::canTouchTrap)
      .method("checkTrap", &E::checkTrap)
      .method("moveIntoRange", &E::moveIntoRange)
      .method("onScreen", &E::onScreen)
      .staticField("hits", &E::hits)
      .staticField("random", &E::random);
}
