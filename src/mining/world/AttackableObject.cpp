/*
 * Gives a fighting world object its size, light, temporary defences, script events and state
 * animations, all drawn from its definition. Construction settles size first, then the light, then
 * the script variables, because each step uses the one before. Area and position hooks inherited
 * from the base class keep the light with the object, while the player hooks pass through
 * `runEvent`, which shares one variable map between all scripts of the object. Defence overrides
 * sit beside the definition's values, with -1 meaning none, and are written and read in a fixed
 * order after the id.
 */
#include "mining/world/AttackableObject.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/Main.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Utils.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "tiles/Tile.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::world {

namespace {

// Absent and unparsable text both give 0, so a "width" of "abc" makes the object 0 wide instead of
// leaving the tile's width.
int32_t intOrZero(const rt::String& v) {
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// Saturates instead of wrapping: 40000 becomes 32767, while the -1 that means "no override" passes
// through unchanged.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
int32_t roundPixel(double v) { return rt::floatToInt(std::floor(v + 0.5)); }

rt::Ref<Element> elementOf(const rt::Ref<orvexfl::IXml>& xml, const char* attr) {
  if (!xml->exists(attr)) return nullptr;
  return Element::get(xml->get(attr));
}

}  // namespace

// A null definition, or one without xml, is accepted: the object then keeps one cell, and the
// xml-driven steps are skipped.
AttackableObject::AttackableObject(const rt::Ref<ObjectInfo>& definition, rt::Dynamic x, rt::Dynamic y)
    : TooltipObject(definition, x.toInt(), y.toInt()) {
  const rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  const auto [w, h] = definedSize(true);
  _width = w;
  _height = h;
  if (xml) {
    // A present "hidden" attribute decides alone, so hidden="false" keeps a spirit="true" object
    // visible; "spirit" counts only when "hidden" is absent.
    _hidden = xml->exists("hidden") ? xml->get("hidden") == rt::String("true")
                                    : xml->get("spirit") == rt::String("true");
  }
  rt::Ref<AttackableInfo> def = getAttackInfo();
  if (def && def->light) {
    // Needs `_width` and `_height` already set, since the light starts at the centre of the
    // bounds: a left edge of 32 and a width of 16 put it at x 40.
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    light = rt::make<Light>(def->light, roundPixel(b->x + b->width * 0.5), roundPixel(b->y + b->height * 0.5));
  }
  vars = orvexfl::events::EventHandler::createVariables();
  // Must precede the start-up scripts, which reach the object through this entry.
  vars->set(rt::String("this"), rt::Dynamic(rt::Ref<rt::Object>(this)));
  if (xml) element = elementOf(xml, "element");

  // Start-up scripts: each "addEvents" text, un-escaped, runs with `vars`;
  // a failing one is reported and the next runs.
  if (!xml) return;
  rt::Dynamic it = xml->elementsNamed("addEvents");
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    rt::Ref<rt::Xml> first = e ? e->firstChild() : nullptr;
    // Only the first child is looked at, and it has to be text or CDATA; an element or a comment
    // in front of the script makes the whole entry be reported and skipped.
    if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData)) {
      RT_TRACE(rt::Dynamic(rt::String("Script Error: addEvents of " + infoId().std() + " holds no script text")));
      continue;
    }
    const rt::String text = orvex::common::Lang::escape(first->get_nodeValue());
    try {
      orvexfl::events::EventHandler::_execute(text, vars);
    } catch (const rt::Throw& t) {
      orvex::common::Utils::printExceptionTrace(
          rt::Dynamic(rt::String("Script Error: ") + t.value().toString() + "\n" + orvex::common::Lang::escape(text)));
    }
  }
}

// Attributes replace the tile's size one side at a time: a 32 x 48 tile with width="20" gives 20 x
// 48. `report` picks the lookup, `Tile::get` when true and `Tile::_get` when false.
std::pair<int32_t, int32_t> AttackableObject::definedSize(bool report) {
  int32_t w = TILE, h = TILE;
  rt::Ref<AttackableInfo> def = getAttackInfo();
  if (def && !def->tile.isNull()) {
    rt::Ref<tiles::Tile> t = report ? tiles::Tile::get(def->tile) : tiles::Tile::_get(def->tile);
    if (t) {
      w = t->base && t->base->sheet ? t->base->sheet->tileWidth : 0;
      h = t->base && t->base->sheet ? t->base->sheet->tileHeight : 0;
    }
  }
  if (info && info->xml) {
    if (info->xml->exists("width")) w = intOrZero(info->xml->get("width"));
    if (info->xml->exists("height")) h = intOrZero(info->xml->get("height"));
  }
  return {w, h};
}

// Null when the definition is missing or of another kind, so callers test the result; `getAnim`
// throws instead.
rt::Ref<AttackableInfo> AttackableObject::getAttackInfo() { return rt::as<AttackableInfo>(info); }

void AttackableObject::setHidden(bool hidden) {
  if (hidden == _hidden) return;
  _hidden = hidden;
  dispatchEvent(rt::make<rt::Event>(HIDDEN));
}

// Replaces both sides together. A negative value leaves that side to the definition, as
// `getDefense` uses overrides from 0 upwards; repeating the current pair sends no event.
void AttackableObject::setVulnerable(int32_t front, int32_t back) {
  if (front == front_defense && back == back_defense) return;
  front_defense = front;
  back_defense = back;
  dispatchEvent(rt::make<rt::Event>(UPDATE_DEFENSE));
}

void AttackableObject::endVulnerable() {
  if (front_defense == -1) return;
  front_defense = -1;
  back_defense = -1;
  dispatchEvent(rt::make<rt::Event>(UPDATE_DEFENSE));
}

// A hit ends only a lowered front: with 10 in the definition, an override of 4 is dropped at the
// first hit, while one of 15 stays.
void AttackableObject::onHit() {
  rt::Ref<AttackableInfo> def = getAttackInfo();
  if (front_defense != -1 && def && front_defense < def->front_defense) endVulnerable();
}

// An override replaces the whole sum, the elemental part included. With front 10, back 3 and
// elemental 2, an elemental hit from the front meets 12, but just 4 once the front override is 4.
int32_t AttackableObject::getDefense(const rt::Ref<Element>& el, bool fromBehind, bool critical, bool flag) {
  rt::Ref<AttackableInfo> def = getAttackInfo();
  int32_t d = def ? def->getDefense(el, fromBehind) : 0;
  if (fromBehind) {
    if (back_defense >= 0) d = back_defense;
  } else if (front_defense >= 0) {
    d = front_defense;
  }
  // A critical frontal hit meets the weaker side: 12 in front and 5 behind give 5. The inner call
  // passes critical as false, so the recursion ends after one level.
  if (critical && !fromBehind) d = std::min(d, getDefense(el, true, false, flag));
  return d;
}

rt::Ref<Element> AttackableObject::getDefenseElement() { return element; }

// Picks which of the attacker's powers counts. "damageElement" is separate from the "element"
// attribute that `getDefenseElement` answers from; once it resolves, an attack with another
// element or none yields 0.
int32_t AttackableObject::attackPower(const rt::Dynamic& attack, const rt::Dynamic&, const rt::Dynamic& spirit,
                                      const rt::Dynamic& el, const rt::Dynamic&) {
  const rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if (!xml) return attack.toInt();
  rt::Ref<Element> de = elementOf(xml, "damageElement");
  if (de && de.get() != el.as<Element>().get()) return 0;
  return xml->get("spirit") == rt::String("true") ? spirit.toInt() : attack.toInt();
}

// An object with a light must already be in an area, otherwise this throws; one without a light
// may be anywhere.
void AttackableObject::addLights() {
  if (!light) return;
  rt::Ref<Area> a = getArea();
  if (!a) rt::throwNullReference();
  light->addToArea(a);
}

// The area comes as an argument because `removeFromArea` has cleared the object's own area by the
// time the hook runs.
void AttackableObject::removeLights(const rt::Ref<rt::Object>& a) {
  if (!light || !a) return;
  light->removeFromArea(rt::as<Area>(a));
}

void AttackableObject::addedToArea() { addLights(); }

void AttackableObject::removedFromArea(const rt::Ref<rt::Object>& a) { removeLights(a); }

void AttackableObject::moveRenderer(int32_t oldX, int32_t oldY, bool created) {
  // The base call has to come first: the light copies the renderer's new position, which includes
  // the vertical standing offset.
  BaseObject::moveRenderer(oldX, oldY, created);
  if (!light || !renderer) return;
  const int32_t lx = roundPixel(renderer->get_x()), ly = roundPixel(renderer->get_y());
  // Compares whole pixels, so a move that leaves the rounded position unchanged does not touch the
  // light.
  if (lx != light->x || ly != light->y) light->setPosition(lx, ly);
}

void AttackableObject::onFlip() {
  if (renderer && light) {
    if (rt::Ref<platform::display::DisplayObject> glow = light->getRenderer()) glow->set_scaleX(renderer->get_scaleX());
  }
  runEvent(mining::Main::getLocalPlayer(), rt::String("positionChanged"));
  BaseObject::onFlip();
}

rt::Dynamic AttackableObject::runEvent(const rt::Ref<rt::Object>& player, const rt::String& name,
                                       const rt::Ref<rt::Function>& continuation, const rt::String& varName,
                                       const rt::Dynamic& varValue) {
  // Declared before the flag is changed, so that the setting made for the local player ends with
  // this call.
  orvexfl::transition::ActionKeyScope restore;
  // The flag is only ever raised here; for another player it keeps the value the caller had.
  if (player && player == mining::Main::getLocalPlayer()) orvexfl::TouchAdapter::__is_action_key = true;
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  // Set after the player's bindings, so the passed value wins if both use the same name. `vars`
  // belongs to the object, so entries remain for later scripts.
  if (!varName.isNull()) vars->set(varName, varValue);
  return mining::Main::runEvent(name, player, info ? info->xml : nullptr, rt::Dynamic(rt::Ref<rt::Object>(this)),
                                continuation, vars, nullptr);
}

void AttackableObject::doOperate(const rt::Ref<rt::Object>&) {}

void AttackableObject::onOver(const rt::Ref<rt::Object>& player) {
  Object::onOver(player);
  runEvent(player, rt::String("over"));
}

void AttackableObject::overlapSecond(const rt::Ref<rt::Object>& player) {
  Object::overlapSecond(player);
  runEvent(player, rt::String("overSecond"));
}

void AttackableObject::onOut(const rt::Ref<rt::Object>& player) {
  Object::onOut(player);
  runEvent(player, rt::String("out"));
}

void AttackableObject::onEnter(const rt::Ref<rt::Object>& player) {
  TooltipObject::onEnter(player);
  runEvent(player, rt::String("enter"));
}

void AttackableObject::onExit(const rt::Ref<rt::Object>& player) {
  TooltipObject::onExit(player);
  runEvent(player, rt::String("exit"));
}

void AttackableObject::onOperate(const rt::Ref<rt::Object>& player) {
  // The continuation may run later than this call. It holds the object weakly, so `doOperate` is
  // skipped if the object is gone by then, but it keeps the player alive.
  rt::WeakRef<AttackableObject> self(this);
  rt::Ref<rt::Object> who = player;
  runEvent(player, rt::String("operate"), rt::fn([self, who]() {
             if (rt::Ref<AttackableObject> o = self.lock()) o->doOperate(who);
             return rt::Dynamic();
           }));
}

rt::String AttackableObject::getAnim(const rt::String& state) {
  rt::Ref<AttackableInfo> def = getAttackInfo();
  if (!def) rt::throwNullReference();
  return def->getAnim(state, animPrefix);
}

// The returned rectangle is shared by all objects and rewritten by `getOffsetY` among others, so
// read it before calling further.
rt::Ref<platform::geom::Rectangle> AttackableObject::getRendererBounds() {
  rt::Ref<platform::geom::Rectangle> r = BaseObject::rectangle;
  r->x = -_width / 2;
  r->y = -_height / 2;
  r->width = _width;
  r->height = _height;
  return r;
}

rt::Ref<tiles::Frame> AttackableObject::getIconFrame() { return Object::getFrame(getAnim(rt::String("idle")), 0); }

rt::Ref<platform::display::DisplayObject> AttackableObject::createIcon(double anchorX, double anchorY) {
  rt::Dynamic tile = getTileIcon();
  if (tile.isNull()) return nullptr;
  auto r = rt::make<tiles::render::TileAnimationRenderer>(tile.as<rt::Object>(), 10.0);
  // The anchors shift the picture inside the sprite; the sprite's own position below does not
  // depend on them.
  r->setAnimation(getAnim(rt::String("idle")), -anchorX, -anchorY);
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  r->set_x(roundPixel(b->x + b->width * 0.5));
  b = getBounds();
  // Adds the standing offset as `moveRenderer` does, but rounds to nearest where that one floors:
  // a centre of 40.5 gives 41 here and 40 there.
  r->set_y(rt::floatToInt(std::floor(b->y + b->height * 0.5 + getOffsetY() + 0.5)));
  return r;
}

// The "play" event carries the state name, not the resolved animation name, and looping animations
// are not announced.
void AttackableObject::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) {
  _playAnimation(name, callback, loop);
  if (!loop) dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("play"), rt::Dynamic(name)));
}

void AttackableObject::_playAnimation(const rt::String& name, const rt::Ref<rt::Function>& callback, bool loop) {
  if (!renderer) {
    Object::playAnimation(name, callback, loop);
    return;
  }
  // From here on the renderer is used as an `AttackRenderer`; a subclass that makes another kind
  // must override the playing as well.
  rt::Ref<enemy::AttackRenderer> r = rt::cast<enemy::AttackRenderer>(renderer);
  r->setFrame(0);
  r->setAnimation(getAnim(name), 0, 0);
  r->loop = loop;
  // With a callback the return to idle is left to the caller, because the callback takes the place
  // of the default completion.
  if (callback) {
    rt::Ref<rt::Function> cb = callback;
    r->onComplete = rt::fn([cb]() {
      rt::callFunction(rt::Dynamic(cb), {});
      return rt::Dynamic();
    });
  } else {
    // The renderer stores this function, so a strong reference to itself would form a cycle and
    // keep it alive.
    rt::WeakRef<enemy::AttackRenderer> weak(r.get());
    r->onComplete = rt::fn([weak]() {
      if (rt::Ref<enemy::AttackRenderer> held = weak.lock()) held->playIdle();
      return rt::Dynamic();
    });
  }
}

void AttackableObject::resetShape() {
  const auto [w, h] = definedSize(false);
  reshape(w, h);
}

// `readId` must take the values in this same order: base id, front, back.
void AttackableObject::writeId(const rt::Ref<rt::io::Output>& out) {
  Object::writeId(out);
  out->writeInt16(clamp16(front_defense));
  out->writeInt16(clamp16(back_defense));
}

void AttackableObject::readId(const rt::Ref<rt::io::Input>& in) {
  Object::readId(in);
  // Noted before `setVulnerable` sends its event, since a listener may move the object;
  // `setPosition` at the end then brings it back.
  const int32_t x = xPos, y = yTile;
  const int32_t front = in->readInt16();
  const int32_t back = in->readInt16();
  setVulnerable(front, back);
  orvexfl::transition::ActionKeyScope restore;
  // Listeners called by the final placement must not see it as the local player's own action.
  orvexfl::TouchAdapter::__is_action_key = false;
  setPosition(x, y, true);
}

RT_REGISTER(AttackableObject, "com.tamsinvoll.mining.world.AttackableObject", TooltipObject)
void AttackableObject::__reflect(rt::ClassBuilder<AttackableObject>& b) {
  using A = AttackableObject;
  // The `rt::opt` values stand for the trailing parameters and repeat the defaults of the C++
  // declarations, so change both together.
  b.ctor<rt::Ref<ObjectInfo>, rt::Dynamic, rt::Dynamic>()
      .field("light", &A::light)
      .field("_hidden", &A::_hidden)
      .field("animPrefix", &A::animPrefix)
      .field("front_defense", &A::front_defense)
      .field("back_defense", &A::back_defense)
      .field("vars", &A::vars)
      .field("element", &A::element)
      .method("runEvent", &A::runEvent, rt::opt(rt::Ref<rt::Function>()), rt::opt(rt::String()),
              rt::opt(rt::Dynamic()))
      .method("doOperate", &A::doOperate)
      .method("getAttackInfo", &A::getAttackInfo)
      .method("isHidden", &A::isHidden)
      .method("setHidden", &A::setHidden)
      .method("addLights", &A::addLights)
      .method("removeLights", &A::removeLights)
      .method("setVulnerable", &A::setVulnerable)
      .method("endVulnerable", &A::endVulnerable)
      .method("onHit", &A::onHit)
      .method("_playAnimation", &A::_playAnimation, rt::opt(false))
      .method("getRendererBounds", &A::getRendererBounds)
      .method("getAnim", &A::getAnim)
      .staticField("HIDDEN", &A::HIDDEN)
      .staticField("UPDATE_DEFENSE", &A::UPDATE_DEFENSE);
}

}  // namespace mining::world
