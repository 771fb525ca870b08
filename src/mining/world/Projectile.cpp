/*
 * Turns a projectile element and its shooter's values into one shot, then serves that shot's
 * sprite, event scripts and attack strength. The constructor reads the look, flight and hit values
 * once into fields, while event scripts are looked up in the kept XML each time they run. Joining
 * an area stores it before "init" runs, and leaving runs "removed" before the area is cleared, so
 * both scripts can still reach it. Events pass through the flag guard that restores the
 * local-action state the shot was made under. Spawner, area and hit object are held weakly, so
 * code that uses them has to expect null.
 */
#include "mining/world/Projectile.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

// Each flag is a separate bit, so they combine by OR: a homing, piercing shot that solid tiles
// stop carries 32 + 8 + 1 = 41. All eight together make 255, which just fills the record's flag
// byte.
int32_t Projectile::HIT_TILES = 1;
int32_t Projectile::UNDERWATER = 2;
int32_t Projectile::GLOW = 4;
int32_t Projectile::PIERCE = 8;
int32_t Projectile::IGNORE_ARMOR = 16;
int32_t Projectile::HOMING = 32;
int32_t Projectile::CRITICAL = 64;
int32_t Projectile::NO_CRITICAL = 128;
int32_t Projectile::__last_projectile_id = 0;

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
// Positions on both sides of the origin therefore step evenly.
int32_t roundHalfUp(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

// An integer attribute: its leading digits (sign, "0x" hex); 0 when absent
// or without a number.
int32_t intAttr(const rt::Ref<rt::Xml>& xml, const rt::String& name) {
  const rt::String v = xml->get(name);
  if (v.isNull()) return 0;
  return rt::parseInt(v.view()).value_or(0);
}

// A decimal attribute; `fallback` when absent or when the value holds no
// number (a NaN would spread into the flight and the hits).
double numAttr(const rt::Ref<rt::Xml>& xml, const rt::String& name, double fallback) {
  const rt::String v = xml->get(name);
  if (v.isNull()) return fallback;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? fallback : d;
}

// Only the exact text "true" switches an option on; "1" or "yes" leaves it off.
bool isTrue(const rt::Ref<rt::Xml>& xml, const rt::String& name) { return xml->get(name) == rt::String("true"); }

// Evaluates an offset script; a failure is reported and counts as 0.
rt::Dynamic evalScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    return orvexfl::events::EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    // An exceeded limit has to reach the caller and must not be logged as an ordinary script
    // error. This handler therefore stands before the catch-all, which would otherwise swallow it
    // and let construction go on.
    throw;
  } catch (...) {
    const rt::Dynamic e = rt::currentExceptionValue();
    orvex::common::Utils::printExceptionTrace(rt::Dynamic(rt::String(
        "Script Error: " + e.toString().std() + "\n" + orvex::common::Lang::escape(script).std())));
    return rt::Dynamic();
  }
}

// Zero stays zero, so a sprite scaled to 0 horizontally cancels the whole "offsetX".
int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

Projectile::Projectile() = default;
Projectile::Projectile(rt::EmptyTag) {}
Projectile::~Projectile() = default;

Projectile::Projectile(const rt::Ref<world::Object>& spawner_, const rt::Ref<rt::Xml>& xml_, int32_t damage_, int32_t cut_,
                       int32_t spirit_, double range_, const rt::Ref<Element>& element_, double dirX, double dirY,
                       double delayScale, const rt::Ref<platform::display::DisplayObject>& source,
                       const rt::Dynamic& canFireFunc_, const rt::Dynamic& lootHandler_, const rt::Dynamic& onHit_,
                       const rt::Ref<rt::DynStringMap>& vars_, double speedBonus) {
  static const rt::String TILE("tile"), ANIMATION("animation"), FPS("fps"), WIDTH("width"), HEIGHT("height"),
      OFFSET_X("offsetX"), OFFSET_Y("offsetY"), EXEC("exec"), HIT_SFX("hit_sfx"), SPEED("speed"),
      EXTENDED("extendedRange"), PASS_TILE("passTile"), DELAY("delay"), BREAK_POWER("breakPower"),
      ELEMENT("element"), HOMING_("homing"), HIT_TREES("hitTrees"), HIT_SPIRITS("hitSpirits"), LIGHT("light"),
      FIRE_SFX("fire_sfx"), UNDERWATER_("underwater"), GLOW_("glow"), PIERCE_("pierce"), IGNORE_ARMOR_("ignoreArmor"),
      CRITICAL_("critical"), COLOR("color"), COLOR_SCALE("colorScale"), SCALE_TO("scaleTo"), OVERLAP("overlap"),
      FRAMES("frames"), SCALE("scale"), ROTATE("rotate"), KNOCKBACK("knockback"), HP_STEAL("hpSteal"),
      TRUE_("true"), FALSE_("false");
  // Checked before the first attribute is read, since everything below depends on the element.
  if (!xml_) rt::throwNullReference();
  flags = 0;
  // Remembers who caused the shot at the moment it is made. The global flag may differ by the time
  // a later event runs, and wrap puts this value back for that event.
  __is_action_key = orvexfl::TouchAdapter::__is_action_key;
  tile = xml_->get(TILE);
  animation = xml_->get(ANIMATION);
  fps = numAttr(xml_, FPS, 10);
  width = intAttr(xml_, WIDTH);
  height = intAttr(xml_, HEIGHT);
  spawner = spawner_;
  xml = xml_;
  if (source) {
    // The sprite's position is the centre of a 16-pixel cell, while xPos and yPos hold its
    // top-left corner: a shooter at x 100 gives xPos 92. Without a source the shot starts from 0,
    // 0 and only the offsets move it.
    xPos = roundHalfUp(source->get_x() - 8);
    yPos = roundHalfUp(source->get_y() - 8);
  }
  // The offset and "exec" scripts below share this one map and run in the order written. It is
  // separate from the vars field, which the shot's own events create for themselves.
  const rt::Ref<rt::DynStringMap> scriptVars = vars_ ? vars_ : orvexfl::events::EventHandler::createVariables();
  lootHandler = lootHandler_;
  if (xml_->exists(OFFSET_X)) {
    const int32_t facing = source ? signOf(source->get_scaleX()) : 1;
    const rt::Dynamic v = evalScript(xml_->get(OFFSET_X), scriptVars);
    // Rounding comes before mirroring so that both facings shift equally far: an offset of 2.5
    // becomes 3 or -3. Rounding after the sign was applied would give 3 and -2.
    xPos += roundHalfUp(v.isNull() ? 0.0 : v.toFloat()) * facing;
  }
  onHit = onHit_;
  canFireFunc = canFireFunc_;
  if (xml_->exists(OFFSET_Y)) {
    const rt::Dynamic v = evalScript(xml_->get(OFFSET_Y), scriptVars);
    yPos += roundHalfUp(v.isNull() ? 0.0 : v.toFloat());
  }
  // Run only for its effects; the result is dropped, and an ordinary script error is logged
  // without stopping the construction.
  if (xml_->exists(EXEC)) evalScript(xml_->get(EXEC), scriptVars);
  hit_sfx = xml_->get(HIT_SFX);
  damage = damage_;
  // The bonus is added before the direction is applied. A speed of 4 with a bonus of 1 and
  // direction (0, -1) gives a dy of -5.
  const double speed = numAttr(xml_, SPEED, 0) + speedBonus;
  const double extended = numAttr(xml_, EXTENDED, 0);
  fullRange = range_;
  // Only range gets the extension; fullRange keeps the maker's value. With 80 pixels and an
  // "extendedRange" of 3, range is 3 * 16 + 80 = 128 and fullRange stays 80.
  range = extended * 16 + range_;
  dx = speed * dirX;
  dy = speed * dirY;
  // Stopping at solid tiles is the default, so an absent or misspelt "passTile" still sets the
  // bit.
  if (xml_->get(PASS_TILE) != TRUE_) flags |= HIT_TILES;
  // A shooter speed of 0 (or none) leaves the delay as written.
  const double by = delayScale > 0 && std::isfinite(delayScale) ? delayScale : 1.0;
  // A faster shooter shortens the wait: a delay of 5 at a scale of 2 is 2.5, rounded to 3 frames.
  delay = xml_->exists(DELAY) ? roundHalfUp(numAttr(xml_, DELAY, 0) / by) : 0;
  breakPower = numAttr(xml_, BREAK_POWER, 1);
  const rt::String elementId = xml_->get(ELEMENT);
  // An unknown id yields null here, and the element handed in by the maker then takes its place.
  rt::Ref<Element> named = elementId.isNull() || elementId.empty() ? nullptr : Element::get(elementId);
  element = named ? named : element_;
  if (xml_->get(HOMING_) == TRUE_) flags |= HOMING;
  // Reads the damage field, so that must be set before this point. With damage 7, a cut of 0 and
  // "hitTrees" on, cut becomes 7; a given cut of 3 stays 3. The spirit value follows the same
  // rule.
  cut = cut_ != 0 ? cut_ : (isTrue(xml_, HIT_TREES) ? damage : 0);
  spirit = spirit_ != 0 ? spirit_ : (isTrue(xml_, HIT_SPIRITS) ? damage : 0);
  for (const pugi::xml_node& n : xml_->node().children()) {
    // Only the first "light" element counts; text, comments and other child elements are passed
    // over.
    if (n.type() == pugi::node_element && std::string_view(n.name()) == "light") {
      light = rt::make<LightInfo>(rt::Ref<rt::Object>(xml_->wrap(n)));
      break;
    }
  }
  fire_sfx = xml_->get(FIRE_SFX);
  if (isTrue(xml_, UNDERWATER_)) flags |= UNDERWATER;
  if (isTrue(xml_, GLOW_)) flags |= GLOW;
  if (isTrue(xml_, PIERCE_)) flags |= PIERCE;
  if (isTrue(xml_, IGNORE_ARMOR_)) flags |= IGNORE_ARMOR;
  // Three states are possible: "true" forces critical hits, "false" rules them out, and anything
  // else sets neither bit and leaves the decision open.
  const rt::String critical = xml_->get(CRITICAL_);
  if (critical == TRUE_) flags |= CRITICAL;
  if (critical == FALSE_) flags |= NO_CRITICAL;
  const rt::String c = xml_->get(COLOR);
  // The attribute holds hex digits without a prefix, so "FF8000" becomes 0xFF8000. An absent
  // colour means white, which leaves the sprite untinted at a colour scale of 1, but an unreadable
  // one becomes 0, black.
  color = c.isNull() ? 0xFFFFFF : rt::parseInt("0x" + c.std()).value_or(0);
  colorScale = numAttr(xml_, COLOR_SCALE, 1);
  // NaN stands for "not given", so 0 remains a usable target scale. Test it with isnan, since NaN
  // never compares equal to anything.
  scaleTo = numAttr(xml_, SCALE_TO, std::nan(""));
  overlap = numAttr(xml_, OVERLAP, 0.5);
  frames = intAttr(xml_, FRAMES);
  scale = numAttr(xml_, SCALE, 0);
  rotate = numAttr(xml_, ROTATE, 0);
  knockback = intAttr(xml_, KNOCKBACK);
  // Without a spawner there is nobody to receive the stolen health, so the value stays 0.
  steal = xml_->exists(HP_STEAL) && spawner_ ? numAttr(xml_, HP_STEAL, 0) : 0;
  hitEffect = ObjectInfo::toHitEffectString(rt::Dynamic(xml_));
}

// ---- fields --------------------------------------------------------------------------------------

rt::Ref<world::Object> Projectile::get_spawner() const { return spawner.lock(); }
void Projectile::set_spawner(const rt::Ref<world::Object>& o) { spawner = o; }
rt::Ref<Area> Projectile::getArea() const { return rt::as<Area>(area.lock()); }
rt::Ref<world::Object> Projectile::get_hit() const { return hit.lock(); }
void Projectile::set_hit(const rt::Ref<world::Object>& o) { hit = o; }
// The stored corner lies 8 pixels before the shot's centre, so rounding half up finds the tile
// that contains the centre. A corner at 24 has its centre at 32 and gives column 2; a corner at 23
// has it at 31 and gives column 1. Dividing by 16.0 keeps the fraction this needs.
int32_t Projectile::get_tile_x() const { return roundHalfUp(xPos / 16.0); }
int32_t Projectile::get_tile_y() const { return roundHalfUp(yPos / 16.0); }

// ---- the sprite's view ---------------------------------------------------------------------------

rt::Ref<rt::Object> Projectile::getTile() {
  if (tile.isNull()) return nullptr;
  return tiles::Tile::get(tile);
}

bool Projectile::isGlow() { return (flags & GLOW) != 0; }

// The channel value that counts as full brightness: at a colour scale of 2 it is 127.5, so tint
// turns a channel of 255 into a multiplier of 2.
double Projectile::getWhite() { return 255.0 / colorScale; }

// Several bits may be passed at once, and the others keep their state: clearing HIT_TILES from 41
// leaves 40.
void Projectile::setFlag(int32_t bits, bool on) {
  if (on)
    flags |= bits;
  else
    flags &= ~bits;
}

// The multipliers are assigned and not multiplied into the old ones, so tinting the same sprite
// again does not darken it further. Colour 0xFF8000 at scale 1 gives red 1, green 128 / 255 (about
// 0.5) and blue 0.
rt::Ref<platform::display::DisplayObject> Projectile::tint(const rt::Ref<platform::display::DisplayObject>& sprite) {
  if (!sprite) return sprite;
  const double w = getWhite();
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  ct->redMultiplier = ((color >> 16) & 255) / w;
  ct->greenMultiplier = ((color >> 8) & 255) / w;
  ct->blueMultiplier = (color & 255) / w;
  sprite->setColorTransform(*ct);
  return sprite;
}

// Does not create the sprite: the result is null until getRenderer has been called.
rt::Ref<lerps::LerpSpriteBase> Projectile::getSprite() { return renderer; }

void Projectile::runAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete) {
  ProjectileRenderer* sprite = dynamic_cast<ProjectileRenderer*>(renderer.get());
  // Without a sprite that has an animation player the request is dropped, and onComplete is not
  // called either. Callers must not rely on the callback for shots that were never drawn.
  if (!sprite || !sprite->play) return;
  rt::Ref<tiles::render::PlayAnimation> play = sprite->play;
  play->setAnimation(name, 0, 0);
  if (!onComplete) {
    play->loop = true;
    play->onComplete = nullptr;
  } else {
    play->loop = false;
    // The player passes an argument to its completion callback; this adapter discards it, because
    // the given function is called with none.
    play->onComplete = rt::fn([onComplete](rt::Dynamic) { onComplete->call(rt::Args()); });
  }
}

rt::Ref<lerps::LerpSpriteFL> Projectile::createRenderer() {
  // The sprite receives the area the shot is in right now. As getRenderer keeps the first sprite,
  // the shot should have joined its area before that first request.
  return rt::make<ProjectileRenderer>(rt::Ref<Projectile>(this), area.lock());
}

rt::Ref<lerps::LerpSpriteFL> Projectile::getRenderer() {
  if (!renderer) renderer = createRenderer();
  return renderer;
}

// ---- firing and damage ---------------------------------------------------------------------------

bool Projectile::canFire() {
  static const rt::String FIRE_NO_SPAWNER("fireNoSpawner"), FALSE_("false");
  // A shot rebuilt from the network record has no XML, so it can never fire on its own here.
  if (!xml) return false;
  if (xml->get(FIRE_NO_SPAWNER) == FALSE_) {
    rt::Ref<world::Object> s = spawner.lock();
    // Only a spawner that still exists but stands in no area blocks the shot. One that has already
    // been destroyed locks to null and does not.
    if (s && !s->get_area()) return false;
  }
  if (!canFireFunc.isNull()) return rt::callFunction(canFireFunc, {}).toBool();
  return true;
}

int32_t Projectile::getAttack(const rt::Ref<world::Object>& target) {
  if (!target) return 0;
  rt::Ref<world::Object> s = spawner.lock();
  // A spawner that no longer exists counts as a non-player, which may matter to how the target
  // rates the attack.
  return target->attackPower(rt::Dynamic(damage), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                             rt::Dynamic(s ? s->isPlayer() : false));
}

// Needs no projectile, so a target can be judged from plain values. The identity test comes first,
// so nothing hurts itself; a target that is null or not a world object cannot be hurt, and an
// attacker of an unexpected type counts as a non-player.
bool Projectile::canHurt(const rt::Ref<rt::Object>& attacker, const rt::Ref<rt::Object>& target, int32_t damage,
                         int32_t cut, int32_t spirit, const rt::Ref<Element>& element) {
  if (target.get() == attacker.get()) return false;
  rt::Ref<world::Object> t = rt::as<world::Object>(target);
  if (!t) return false;
  rt::Ref<BaseObject> a = rt::as<BaseObject>(attacker);
  return t->attackPower(rt::Dynamic(damage), rt::Dynamic(cut), rt::Dynamic(spirit), rt::Dynamic(element),
                        rt::Dynamic(a ? a->isPlayer() : false)) > 0;
}

// ---- life in an area -----------------------------------------------------------------------------

void Projectile::addToArea(const rt::Ref<rt::Object>& a) {
  // The old area's hook runs while the field still names that area. The new one is stored before
  // addedToArea, because the "init" script takes its area from the field.
  rt::Ref<rt::Object> old = area.lock();
  if (old.get() == a.get()) return;
  if (old) removedFromArea(old);
  area = a;
  addedToArea();
}

void Projectile::removeFromArea(const rt::Ref<rt::Object>& a) {
  // A call for an area the shot is not in, or no longer in, does nothing, so a repeated removal
  // cannot run "removed" twice.
  if (!a || area.lock().get() != a.get()) return;
  runEvent(rt::String("removed"));
  area = nullptr;
  removedFromArea(a);
}

// "init" is started from here, so an override that does not call this version loses the event.
void Projectile::addedToArea() { runEvent(rt::String("init")); }

// A hook for subclasses. When removeFromArea calls it the area field is already empty, so the
// leaving area is passed as the argument.
void Projectile::removedFromArea(const rt::Ref<rt::Object>&) {}

// ---- events --------------------------------------------------------------------------------------

void Projectile::wrap(const std::function<void()>& f) {
  // The destructor restores the flag on every way out, including an exception, and nested calls
  // unwind in order. The old value has to be saved before the assignment below overwrites it.
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{orvexfl::TouchAdapter::__is_action_key};
  orvexfl::TouchAdapter::__is_action_key = __is_action_key;
  f();
}

rt::Dynamic Projectile::wrapFunction(const rt::Dynamic& f) {
  rt::Dynamic result;
  // The call runs synchronously inside wrap, so the captured result is filled in before it is
  // returned. If the function throws, the flag is restored and the exception passes on to the
  // caller.
  wrap([&] { result = rt::callFunction(f, {}); });
  return result;
}

void Projectile::runEvent(const rt::String& name, const rt::Ref<rt::Function>& onComplete, const rt::String& key,
                          const rt::Dynamic& value) {
  // The flag covers only what runs before __runEvent returns. Work that a script leaves for later
  // runs under whatever flag holds then, unless it goes through wrap itself.
  wrap([&] { __runEvent(name, onComplete, key, value); });
}

void Projectile::__runEvent(const rt::String& name, const rt::Ref<rt::Function>& onComplete, const rt::String& key,
                            const rt::Dynamic& value) {
  static const rt::String AREA("area"), PREFIX("data/");
  if (!xml) return;
  // Made on the first event and then kept, so later events see the values earlier ones left. The
  // area is filled in only at this moment, which is another reason why it must be stored before
  // "init".
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(AREA, rt::Dynamic(area.lock()));
  }
  // The value stays in the shared map after the event, since nothing here removes it; a later call
  // with the same key replaces it.
  if (!key.isNull()) vars->set(key, value);
  rt::Ref<rt::Object> handler = Main::getEvent(name, nullptr, rt::make<orvexfl::XmlPath>(xml, PREFIX),
                                               rt::Dynamic(rt::Ref<rt::Object>(this)), onComplete, vars);
  // When a handler is found, it was already given onComplete and is responsible for calling it.
  // Otherwise the callback is called here, so that a caller waiting for the event can continue.
  if (rt::Ref<npc::NPCEventHandler> h = rt::as<npc::NPCEventHandler>(handler)) {
    npc::NPCEventHandler::runAll(h);
  } else if (onComplete) {
    onComplete->call(rt::Args());
  }
}

}  // namespace mining::world

RT_REGISTER(mining::world::Projectile, "com.tamsinvoll.mining.world.Projectile", rt::Object)
void mining::world::Projectile::__reflect(rt::ClassBuilder<mining::world::Projectile>& b) {
  using P = mining::world::Projectile;
  // The type list must follow the constructor's parameter order, with the default covering only
  // the trailing speed bonus. Weakly held references are exposed as properties through their
  // accessors, tile_x and tile_y have no setter, and the script name "wrap" is bound to
  // wrapFunction, which takes a script function value and returns its result.
  b.ctor<rt::Ref<world::Object>, rt::Ref<rt::Xml>, int32_t, int32_t, int32_t, double, rt::Ref<Element>, double, double,
         double, rt::Ref<platform::display::DisplayObject>, rt::Dynamic, rt::Dynamic, rt::Dynamic,
         rt::Ref<rt::DynStringMap>, double>(rt::opt(0.0))
      .implements(renderer::IProjectile::__staticClass())
      .implements(RunAnimation::__staticClass())
      .staticField("HIT_TILES", &P::HIT_TILES)
      .staticField("UNDERWATER", &P::UNDERWATER)
      .staticField("GLOW", &P::GLOW)
      .staticField("PIERCE", &P::PIERCE)
      .staticField("IGNORE_ARMOR", &P::IGNORE_ARMOR)
      .staticField("HOMING", &P::HOMING)
      .staticField("CRITICAL", &P::CRITICAL)
      .staticField("NO_CRITICAL", &P::NO_CRITICAL)
      .staticField("__last_projectile_id", &P::__last_projectile_id)
      .field("tile", &P::tile)
      .field("animation", &P::animation)
      .field("fps", &P::fps)
      .field("width", &P::width)
      .field("height", &P::height)
      .property("spawner", &P::get_spawner, &P::set_spawner)
      .field("range", &P::range)
      .field("delay", &P::delay)
      .field("dx", &P::dx)
      .field("dy", &P::dy)
      .field("__is_action_key", &P::__is_action_key)
      .field("xml", &P::xml)
      .field("damage", &P::damage)
      .field("xPos", &P::xPos)
      .field("yPos", &P::yPos)
      .field("frames", &P::frames)
      .field("scale", &P::scale)
      .field("rotate", &P::rotate)
      .property("area", &P::get_area, &P::set_area)
      .field("fullRange", &P::fullRange)
      .field("spirit", &P::spirit)
      .field("flags", &P::flags)
      .field("scaleTo", &P::scaleTo)
      .field("overlap", &P::overlap)
      .field("lootHandler", &P::lootHandler)
      .field("onHit", &P::onHit)
      .field("canFireFunc", &P::canFireFunc)
      .field("breakPower", &P::breakPower)
      .field("fire_sfx", &P::fire_sfx)
      .field("hit_sfx", &P::hit_sfx)
      .field("color", &P::color)
      .field("colorScale", &P::colorScale)
      .field("element", &P::element)
      .field("cut", &P::cut)
      .field("light", &P::light)
      .property("hit", &P::get_hit, &P::set_hit)
      .field("knockback", &P::knockback)
      .field("steal", &P::steal)
      .field("hitEffect", &P::hitEffect)
      .field("renderer", &P::renderer)
      .property("tile_x", &P::get_tile_x, nullptr)
      .property("tile_y", &P::get_tile_y, nullptr)
      .field("vars", &P::vars)
      .field("__received", &P::__received)
      .field("__lightText", &P::__lightText)
      .field("__lightTextOf", &P::__lightTextOf)
      .method("getColor", &P::getColor)
      .method("getWhite", &P::getWhite)
      .method("isGlow", &P::isGlow)
      .method("isUnderwater", &P::isUnderwater)
      .method("shouldHitTiles", &P::shouldHitTiles)
      .method("hasFlag", &P::hasFlag)
      .method("setFlag", &P::setFlag)
      .method("getTile", &P::getTile)
      .method("getSprite", &P::getSprite)
      .method("createRenderer", &P::createRenderer)
      .method("getRenderer", &P::getRenderer)
      .method("tint", &P::tint)
      .method("runAnimation", &P::runAnimation)
      .method("canFire", &P::canFire)
      .method("getAttack", &P::getAttack)
      .method("addToArea", &P::addToArea)
      .method("removeFromArea", &P::removeFromArea)
      .method("addedToArea", &P::addedToArea)
      .method("removedFromArea", &P::removedFromArea)
      .method("runEvent", &P::runEvent, rt::opt(rt::Ref<rt::Function>()), rt::opt(rt::String()), rt::opt(rt::Dynamic()))
      .method("__runEvent", &P::__runEvent)
      .method("wrap", &P::wrapFunction)
      .method("write", &P::write)
      .method("canReuse", &P::canReuse)
      .staticMethod("read", &P::read, rt::opt(0))
      .staticMethod("load", &P::load)
      .staticMethod("canHurt", &P::canHurt)
      .staticMethod("spawnLoot", &P::spawnLoot, rt::opt(rt::Dynamic()))
      .staticMethod("placeLoot", &P::placeLoot, rt::opt(false));
}
