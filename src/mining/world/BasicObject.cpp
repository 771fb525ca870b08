/*
 * Backs world objects whose size, look, light and behaviour come from an XML definition.
 * `construct` copies the definition into members and ends with the "init" event; later hooks raise
 * further named events through `runEvent`, which passes the long-lived variable map `vars` to the
 * definition's handlers. `createRenderer` builds the sprite and, when a per-frame script was
 * parsed, ties `enter_frame` to the sprite's time on the stage. `__is_owner` links these paths: it
 * gates the per-frame script, sets the action key for events without a player, and decides how
 * `complete` removes the object. Moves end in `moveRenderer`, which also runs overlap scripts and
 * carries the light along.
 */
#include "mining/world/BasicObject.hpp"

#include <algorithm>
#include <cmath>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/VariablesScope.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/renderer/BasicAttackRenderer.hpp"
#include "mining/seam/Session.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

using orvex::common::Lang;
using orvexfl::TouchAdapter;
using orvexfl::events::EventHandler;
using orvexfl::transition::ActionKeyScope;

namespace {

// Each string is a function-local static, built on the first call, so it does not depend on the
// order in which static objects of different source files are initialised.
#define BASIC_STR(name, text)            \
  const rt::String& name() {             \
    static const rt::String s(text);     \
    return s;                            \
  }
BASIC_STR(kThis, "this")
BASIC_STR(kArea, "area")
BASIC_STR(kFrames, "frames")
BASIC_STR(kObject, "object")
BASIC_STR(kTrue, "true")
BASIC_STR(kFalse, "false")
BASIC_STR(kSave, "save")
#undef BASIC_STR

// An integer attribute: 0 when absent or not a number.
int32_t basicObjectIntAttr(orvexfl::IXml& xml, const char* name) {
  const rt::String v = xml.get(rt::String(name));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// The size along one axis: the attribute when present, else the tile's,
// else a tile's size. A tile the registry lacks (it has reported it) counts
// as one tile, so the object still has bounds to be found by.
int32_t sizeOf(orvexfl::IXml& xml, const char* attr, const rt::Ref<tiles::Tile>& tile, bool named, bool width) {
  // A present attribute wins even when it is not a number: width="abc" gives 0, not the tile's
  // width. Only a missing attribute falls through to the tile.
  if (xml.exists(rt::String(attr))) return basicObjectIntAttr(xml, attr);
  if (named && tile) return width ? tile->getWidth() : tile->getHeight();
  return tiles::Tile::SIZE;
}

// The text of an element's first child node when it is text, else null.
rt::String firstText(const rt::Ref<rt::Xml>& e) {
  if (!e) return rt::String();
  rt::Ref<rt::Xml> c = e->firstChild();
  if (!c) return rt::String();
  const rt::Xml::Type t = c->nodeType();
  // Only the first child counts. If an element comes first, the result is null even when text
  // follows it.
  if (t != rt::Xml::PCData && t != rt::Xml::CData) return rt::String();
  return c->get_nodeValue();
}

// A callback that runs `fn` on the object while it lives.
template <class Fn>
rt::Ref<rt::Function> whileAlive(BasicObject* self, Fn fn) {
  // Held weakly because such callbacks end up on the renderer, which the object itself holds; a
  // strong reference would close a cycle and keep the object alive. The cast through TooltipObject
  // names which path to the rt::Object base is meant, as elsewhere in these methods.
  rt::WeakRef<rt::Object> weak(rt::Ref<rt::Object>(static_cast<rt::Object*>(static_cast<TooltipObject*>(self))));
  return rt::nativeFunction(
      [weak, fn](rt::Args a) -> rt::Dynamic {
        // The locked reference lasts until `fn` returns, so `fn` may remove the object from its
        // area without the object dying under it.
        if (rt::Ref<BasicObject> o = rt::as<BasicObject>(weak.lock())) fn(*o, a);
        return rt::Dynamic();
      },
      -1);
}

// The shared interpreter of per-frame scripts.
rt::Ref<ember::Interp>& frameInterp() {
  // One interpreter serves the scripts of all objects, so it must be given the right variables
  // before each run; `enter_frame` does this with a VariablesScope.
  if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
  return EventHandler::interp;
}

}  // namespace

// The order of steps matters. `info` comes first because `getInfo` reads it, the position must be
// set before `makeLight` uses it, and `vars` and `__is_owner` must be ready before "init", since
// `runEvent` hands on the one and takes its action key from the other. A definition with XML is
// required; without it a null reference is thrown.
void BasicObject::construct(rt::Ref<BasicObjectInfo> i, int32_t x, int32_t y) {
  // 1. The world object's own part.
  info = i;
  // Written directly instead of through `setPosition`: there is no area index to update and no
  // renderer to place yet.
  xPos = x;
  yTile = y;
  health = getMaxHealth();
  rt::Ref<BasicObjectInfo> def = getInfo();
  rt::Ref<orvexfl::IXml> xml = def ? def->xml : nullptr;
  if (!xml) rt::throwNullReference();
  // 2. Size.
  const bool named = !def->tile.isNull();
  rt::Ref<tiles::Tile> tile = named ? tiles::Tile::get(def->tile) : nullptr;
  _width = sizeOf(*xml, "width", tile, named, true);
  _height = sizeOf(*xml, "height", tile, named, false);
  // 3. Overlap scripts by definition id (a later element of one id wins).
  rt::Dynamic it = xml->elementsNamed(rt::String("overlap"));
  if (!it.isNull()) {
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      // Elements without an "object" id are skipped, and the map is made only for the first usable
      // one. A null `overlap` therefore means no overlap scripts, which lets `moveRenderer` skip
      // its area query.
      if (!e || !e->exists(kObject())) continue;
      if (!overlap) overlap = rt::make<rt::StringMap<rt::Ref<rt::Xml>>>();
      overlap->set(e->get(kObject()), e);
    }
  }
  // 4. Variables.
  vars = EventHandler::createVariables();
  vars->set(kThis(), rt::Dynamic(rt::Ref<rt::Object>(static_cast<TooltipObject*>(this))));
  // 5. The per-frame script: the first "onFrame" element's text; one that
  // is empty, holds no text first or does not parse gives none.
  const rt::String script = firstText(ObjectInfo::firstChild(xml, rt::String("onFrame")));
  if (!script.isNull()) {
    auto& parser = EventHandler::parser;
    if (!parser) parser = rt::make<ember::Parser>();
    try {
      const rt::String text = Lang::escape(script);
      if (!text.isNull() && text.length() > 0) onFrame = parser->parseString(text, rt::String("onFrame"));
    } catch (const rt::LimitExceeded&) {
      // An exceeded limit has to reach the caller; the catch-all below would turn it into a plain
      // "no script".
      throw;
    } catch (...) {
      onFrame = nullptr;
    }
  }
  // 6. Light.
  if (rt::Ref<LightInfo> l = getLight(def)) light = makeLight(l);
  // 7. Renderer offsets.
  _offsetX = basicObjectIntAttr(*xml, "tileOffsetX");
  _offsetY = basicObjectIntAttr(*xml, "tileOffsetY");
  // 8. Ownership.
  __is_owner = seam::Session::live().running() ? TouchAdapter::__is_action_key : true;
  // 9.
  runEvent(rt::String("init"));
}

rt::Ref<BasicObjectInfo> BasicObject::getInfo() { return rt::as<BasicObjectInfo>(info); }

rt::Ref<LightInfo> BasicObject::getLight(const rt::Ref<BasicObjectInfo>& def) { return def ? def->light : nullptr; }

// The light sits at the centre of the base tile, whatever the object's height. With 16-pixel tiles
// an object at (32, 48) gets its light at (40, 56), the same point `moveRenderer` keeps it on.
rt::Ref<Light> BasicObject::makeLight(const rt::Ref<LightInfo>& l) {
  return rt::make<Light>(l, xPos + tiles::Tile::SIZE / 2, yTile + tiles::Tile::SIZE / 2);
}

// ---- events ----

void BasicObject::runEvent(const rt::String& name, const rt::Ref<rt::Object>& player,
                           const rt::Ref<rt::Function>& onComplete) {
  // The scope is opened before any handler runs. With a player, the action key is on only if that
  // player is the local one; without a player it follows `__is_owner`. When no app is running
  // `local` is null, so a given player counts as remote.
  rt::Ref<mining::Main> app = mining::Main::running();
  rt::Ref<rt::Object> local = app ? app->player : nullptr;
  ActionKeyScope scope(player ? player.get() == local.get() : __is_owner);
  // These values stay in `vars` after the event, so a later event raised without a player can
  // still see those of the last one.
  if (player) npc::NPCEventHandler::setPlayerVariables(vars, player);
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  // The completion runs even when the definition has no such event. `complete` depends on this:
  // its removal step is the completion of "onComplete", and must happen for objects that define no
  // handler.
  if (!xml || !mining::Main::mayHaveEvent(xml, name)) {
    if (onComplete) rt::callFunction(rt::Dynamic(onComplete), {});
    return;
  }
  mining::Main::runEvent(name, player, xml, rt::Dynamic(rt::Ref<rt::Object>(static_cast<TooltipObject*>(this))),
                         onComplete, vars, nullptr);
}

// This hook and the four after it let the base class act first, so its part is done by the time
// the script event is raised.
void BasicObject::onOver(const rt::Ref<rt::Object>& player) {
  TooltipObject::onOver(player);
  runEvent(rt::String("over"), player);
}

void BasicObject::overlapSecond(const rt::Ref<rt::Object>& player) {
  TooltipObject::overlapSecond(player);
  runEvent(rt::String("overSecond"), player);
}

void BasicObject::onOut(const rt::Ref<rt::Object>& player) {
  TooltipObject::onOut(player);
  runEvent(rt::String("out"), player);
}

void BasicObject::onEnter(const rt::Ref<rt::Object>& player) {
  TooltipObject::onEnter(player);
  runEvent(rt::String("enter"), player);
}

void BasicObject::onExit(const rt::Ref<rt::Object>& player) {
  TooltipObject::onExit(player);
  runEvent(rt::String("exit"), player);
}

void BasicObject::onOperate(const rt::Ref<rt::Object>& player) {
  // Operating needs an action text. If all tooltip conditions fail, `getAction` gives null and the
  // "operate" event is not raised.
  if (!getAction(player).isNull()) runEvent(rt::String("operate"), player);
}

// ---- definition answers ----

int32_t BasicObject::getLayer() {
  rt::Ref<BasicObjectInfo> def = getInfo();
  return def ? def->layer : 3;
}

bool BasicObject::isBlocking(const rt::Ref<ObjectInfo>& other) {
  rt::Ref<BasicObjectInfo> def = getInfo();
  // A non-blocking definition stops nobody, and a null `other` is not stopped either. For a
  // blocking one, an `other` without XML is stopped, while one marked spirit="true" or
  // passFence="true" goes through; other values such as "1" do not count.
  if (!def || !def->blocking || !other) return false;
  if (!other->xml) return true;
  return other->xml->get(rt::String("spirit")) != kTrue() && other->xml->get(rt::String("passFence")) != kTrue();
}

rt::Dynamic BasicObject::getLoot(const rt::Ref<rt::Object>& element, bool) {
  rt::Ref<BasicObjectInfo> def = getInfo();
  return def ? def->getLoot(rt::as<Element>(element)) : rt::Dynamic();
}

rt::Ref<tiles::Frame> BasicObject::getIconFrame() {
  rt::Ref<BasicObjectInfo> def = getInfo();
  return Object::getFrame(def ? def->animation : rt::String());
}

void BasicObject::updateTint() {
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  // `createRenderer` has put the definition's own colour on the sprite, and the base tint would
  // replace it. Objects with either attribute therefore take no underwater tint.
  if (xml && (xml->exists(rt::String("color")) || xml->exists(rt::String("colorScale")))) return;
  Object::updateTint();
}

// Tooltip elements are tried in document order, and the first without an `if`, or with one that
// holds, is chosen; those after an unconditional one are never reached. Once the definition has a
// tooltip element, its plain `action` is not consulted, even if no tooltip is chosen.
rt::Dynamic BasicObject::getAction(const rt::Ref<rt::Object>& player) {
  rt::Ref<BasicObjectInfo> def = getInfo();
  if (!def || !def->xml) return rt::Dynamic();
  static const rt::String kTooltip("tooltip"), kIf("if"), kSection("section"), kId("id"), kActions("actions");
  rt::Dynamic it = def->xml->elementsNamed(kTooltip);
  if (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    // Must come before the loop, since both the conditions and a computed id are evaluated against
    // `vars` and may refer to the player.
    npc::NPCEventHandler::setPlayerVariables(vars, player);
    rt::Ref<rt::Xml> chosen;
    while (orvex::common::iteratorHasNext(it)) {
      rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
      if (!e) continue;
      if (!e->exists(kIf)) {
        chosen = e;
        break;
      }
      bool pass = false;
      try {
        // Asked every frame the miner stands by: in play, a runaway names
        // this tooltip.
        const rt::String cond = e->get(kIf);
        pass = EventHandler::askedAt(e.get(), def->xml->getPathForAttr(kId), cond,
                                     [&] { return EventHandler::_execute(cond, vars).toBool(); });
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        // A condition that fails to evaluate counts as false, so the search goes on with the next
        // tooltip.
        pass = false;
      }
      if (pass) {
        chosen = e;
        break;
      }
    }
    if (!chosen) return rt::Dynamic();
    rt::String section = chosen->get(kSection);
    if (section.isNull()) section = kActions;
    rt::String id = chosen->get(kId);
    // Without an id attribute the element's text is run as a script, and its result, as a string,
    // becomes the id. Missing text or a failing script means no action.
    if (id.isNull()) {
      const rt::String text = firstText(chosen);
      if (text.isNull()) return rt::Dynamic();
      try {
        id = EventHandler::_execute(Lang::escape(text), vars).toString();
      } catch (const rt::LimitExceeded&) {
        throw;
      } catch (...) {
        return rt::Dynamic();
      }
    }
    if (!Lang::hasText(section, id)) return rt::Dynamic();
    return rt::Dynamic(Lang::getText(section, id));
  }
  if (def->action.isNull()) return rt::Dynamic();
  // The action is tried first as a full title, then under the "actions" section: "open" is looked
  // up as "open" and then as "actions.open".
  if (auto text = Lang::getTextFromTitle(def->action)) return rt::Dynamic(text);
  auto text = Lang::getTextFromTitle(rt::String("actions." + def->action.std()));
  return text ? rt::Dynamic(text) : rt::Dynamic();
}

// ---- record ----

void BasicObject::read(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Object::read(in, version);
  // Done after the base has read its record, so an object read while joined to another's session
  // ends up not owned, whatever `construct` chose. Its per-frame script then stays idle.
  if (seam::Session::live().joined()) __is_owner = false;
}

// ---- renderer ----

rt::Ref<lerps::LerpSpriteBase> BasicObject::createRenderer() {
  rt::Ref<BasicObjectInfo> def = getInfo();
  // Null is a normal answer here: an object without a tile has no sprite.
  if (!def || def->tile.isNull() || !def->xml) return nullptr;
  rt::Ref<orvexfl::IXml> xml = def->xml;
  rt::Ref<rt::Object> self(static_cast<TooltipObject*>(this));
  // The animation expression and the overlays are evaluated with this separate map, not with
  // `vars`, so they should rely on `this` and not on values that events have stored.
  rt::Ref<rt::DynStringMap> fresh = EventHandler::createVariables();
  fresh->set(kThis(), rt::Dynamic(self));
  const bool removeOnComplete = xml->get(rt::String("removeOnComplete")) == kTrue();
  rt::Ref<lerps::LerpSpriteBase> r;
  if (xml->get(rt::String("renderer")) == rt::String("attack")) {
    r = rt::create<renderer::BasicAttackRenderer>(def->tile, self, rt::make<rt::Array<rt::Ref<enemy::Attack>>>());
  } else {
    rt::Ref<tiles::Tile> tile = tiles::Tile::get(def->tile);
    // A tile the registry lacks (reported there) shows nothing: no sprite.
    if (!tile) return nullptr;
    const rt::String anim =
        def->animation.isNull() ? rt::String() : npc::NPCEventHandler::evalString(def->animation, fresh);
    const rt::String fpsText = xml->get(rt::String("fps"));
    const double fps = fpsText.isNull() ? 10.0 : rt::parseFloat(fpsText.view());
    rt::Ref<rt::Function> done;
    // With removeOnComplete="true" the end of the animation leads to `complete` and so to the
    // object's removal. Other objects pass a null callback.
    if (removeOnComplete) done = whileAlive(this, [](BasicObject& o, rt::Args a) { o.complete(rt::arg(a, 0)); });
    r = rt::as<lerps::LerpSpriteBase>(structure::Structure::makeRenderer(self, xml, rt::Dynamic(tile), anim, fps,
                                                                         !removeOnComplete, fresh, done, -0.5, -0.5));
    if (!r) return nullptr;
  }
  // The definition's sound, every time a sprite is made.
  if (xml->exists(rt::String("sfx")))
    orvexfl::adv::sound::Sound::playLoc(Object::resolveObject(rt::Ref<Object>(this), xml->get(rt::String("sfx"))), r,
                                        nullptr, false, getSoundScale());
  // The sprite goes to the centre of the bounds, floored to whole pixels before the definition's
  // offset is added. Bounds at x 32 with width 15 and an `_offsetX` of 3 give 3 + floor(39.5) =
  // 42.
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  r->set_x(_offsetX + std::floor(b->x + b->width / 2));
  r->set_y(_offsetY + std::floor(b->y + b->height / 2 + getOffsetY()));
  tileMap = structure::Structure::_addOverlay(xml, self, area.lock(), tileMap, r, true, fresh);
  // The definition's colour (0xRRGGBB) times its scale.
  const double m = 255.0 / def->colorScale;
  rt::Ref<platform::geom::ColorTransform> ct = r->getColorTransform();
  // Dividing by `m` scales a channel to 0..1 and applies the colour scale in one step. For
  // 0xFF8000 at scale 1, `m` is 255 and the multipliers are 1, about 0.5 and 0; at scale 2, `m` is
  // 127.5 and they double.
  ct->redMultiplier = ((def->color >> 16) & 0xFF) / m;
  ct->greenMultiplier = ((def->color >> 8) & 0xFF) / m;
  ct->blueMultiplier = (def->color & 0xFF) / m;
  r->setColorTransform(*ct);
  // Only objects with a parsed script listen for stage changes, so the rest cost nothing per
  // frame. Since `init` is attached here, the "spawn" sound it plays is also tied to having a
  // script.
  if (onFrame) {
    r->addEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &BasicObject::init));
    r->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &BasicObject::destroy));
  }
  return r;
}

void BasicObject::moveRenderer(int32_t oldX, int32_t oldY, bool created) {
  // Without a renderer nothing below happens either: no overlap scripts, no "overTile" event and
  // no moving of the light.
  if (!renderer) return;
  BaseObject::moveRenderer(oldX, oldY, created);
  // The base has just placed the renderer afresh from the bounds, so the definition's offsets must
  // be added again on each call or the sprite would jump back by them.
  renderer->set_x(renderer->get_x() + _offsetX);
  renderer->set_y(renderer->get_y() + _offsetY);
  rt::Ref<Area> a = getArea();
  // Scripts for the objects it now meets.
  if (!created && overlap && a && a->objects && a->isActivePlayer()) {
    ActionKeyScope scope(true);
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    // `getBounds` returns a rectangle that its next call overwrites, and this object can itself be
    // in the layer being searched, so the query works on a copy.
    auto query = rt::make<platform::geom::Rectangle>(b->x, b->y, b->width, b->height);
    std::vector<rt::Ref<Object>> met;
    // Matches are gathered first and their scripts run afterwards, because a script may add or
    // remove objects while the layer is still being walked.
    a->objects->getObjects(*query, [&](const rt::Ref<orvex::pack::Boundable>& o, const auto&) {
      rt::Ref<Object> obj = rt::as<Object>(o);
      if (obj && obj->info && overlap->exists(obj->info->id))
        met.push_back(obj);
      return false;
    });
    rt::Ref<mining::Main> app = mining::Main::running();
    rt::Ref<rt::Object> player = app ? app->player : nullptr;
    if (!met.empty() && player) {
      // One map serves the whole batch, with `object` set anew before each run. It is separate
      // from `vars`, so the object met does not leak into the object's other events.
      rt::Ref<rt::DynStringMap> v = EventHandler::createVariables();
      const rt::String path = info->xml->getPathForAttr(rt::String("id"));
      for (const rt::Ref<Object>& obj : met) {
        v->set(kObject(), rt::Dynamic(rt::Ref<rt::Object>(obj)));
        rt::Ref<rt::Xml> e = overlap->get(obj->info->id);
        auto node = rt::make<orvexfl::ENode>(rt::Dynamic(e->elements()), path);
        auto handler = rt::make<npc::NPCEventHandler>(rt::Dynamic(node), player,
                                                      rt::Dynamic(rt::Ref<rt::Object>(static_cast<TooltipObject*>(this))),
                                                      nullptr, v, rt::Dynamic());
        npc::NPCEventHandler::runAll(handler);
      }
    }
  }
  // "overTile": the front layer of the object's cell holds a tile.
  if (a) {
    // Rounds to the nearest cell, not the one holding the left edge: xPos 23 gives column 1, xPos
    // 24 gives column 2. "overTile" is raised on each placement over such a tile, not just on
    // entering it.
    const int32_t tx = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
    const int32_t ty = rt::floatToInt(std::floor(yTile / 16.0 + 0.5));
    if (a->tileAt(tx, ty, 0)) runEvent(rt::String("overTile"));
  }
  // Comes after the offsets are applied, so the handler finds the sprite already in place.
  if (created) {
    ActionKeyScope scope(true);
    runEvent(rt::String("initRenderer"));
  }
  // The light is moved only when its point really changed, and its sprite is refreshed only if one
  // has been made.
  if (light) {
    const int32_t lx = xPos + 8, ly = yTile + 8;
    if (light->x != lx || light->y != ly) {
      light->setPosition(lx, ly);
      if (light->renderer) light->updateRendererLoop();
    }
  }
}

void BasicObject::setTile(int32_t column, int32_t row, double framesPerPixel,
                          const rt::Ref<rt::Function>& onComplete) {
  // On arrival the idle animation starts first and the caller's callback runs second, so a
  // callback that starts another animation is not overridden. If the object is gone by then,
  // neither happens.
  rt::Ref<rt::Function> then = onComplete;
  BaseObject::setTile(column, row, framesPerPixel, whileAlive(this, [then](BasicObject& o, rt::Args) {
                        o.playIdle();
                        if (then) rt::callFunction(rt::Dynamic(then), {});
                      }));
}

void BasicObject::playAnimation(const rt::String& name, const rt::Ref<rt::Function>& onComplete, bool) {
  // A given completion makes the animation play once; without one it loops. The -0.5 offsets match
  // those `createRenderer` passes, so switching animations keeps the sprite's anchor. The last
  // argument is ignored.
  if (auto p = rt::as<tiles::render::PlayAnimation>(renderer)) {
    p->setAnimation(name, -0.5, -0.5);
    p->loop = !onComplete;
    p->onComplete = onComplete;
    p->setFrame(0);
    return;
  }
  Object::playAnimation(name, onComplete, false);
}

void BasicObject::playIdle() {
  rt::Ref<BasicObjectInfo> def = getInfo();
  playAnimation(def ? def->animation : rt::String(), nullptr, false);
}

rt::Dynamic BasicObject::getTileById(const rt::String& id) {
  if (!tileMap || !tileMap->exists(id)) return rt::Dynamic();
  return tileMap->get(id);
}

void BasicObject::addBefore(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::String& id) {
  // An unknown id, a null sprite or an overlay that is not in a container leaves the display list
  // as it was.
  rt::Ref<platform::display::DisplayObject> o = getTileById(id).as<platform::display::DisplayObject>();
  if (!o || !sprite) return;
  rt::Ref<platform::display::DisplayObjectContainer> parent = o->get_parent();
  if (!parent) return;
  // Just below the overlay; an overlay at the bottom puts the sprite first.
  parent->addChildAt(sprite, std::max(0, parent->getChildIndex(o) - 1));
}

// ---- per-frame script ----

void BasicObject::init(const rt::Ref<rt::Event>&) {
  // Paired with `destroy`: frame calls start when the sprite joins the stage and stop when it
  // leaves. A sprite put back on the stage starts them again and repeats the sound.
  orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(static_cast<TooltipObject*>(this)));
  orvexfl::adv::sound::Sound::playLoc(Object::resolveObject(rt::Ref<Object>(this), rt::String("spawn")), renderer,
                                      nullptr, false, getSoundScale());
}

void BasicObject::destroy(const rt::Ref<rt::Event>&) {
  orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(static_cast<TooltipObject*>(this)));
}

void BasicObject::enter_frame(double frames) {
  // Only the owning side runs the script. The action key is on while it runs and is set to off
  // afterwards, not back to its earlier value.
  if (!onFrame || !__is_owner) return;
  TouchAdapter::__is_action_key = true;
  vars->set(kFrames(), rt::Dynamic(frames));
  {
    rt::Ref<ember::Interp> interp = frameInterp();
    ember::VariablesScope scope(interp, vars);
    // A failing frame is skipped quietly; the script runs again next frame.
    // One that keeps spending its whole budget is reported and switched off.
    auto where = [this] {
      // Gives reports a readable place, such as object 'lamp' > onFrame, and still works with
      // empty names when `info` is null.
      const rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
      return orvexfl::events::EventHandler::scriptPlace(
          xml ? xml->getPathForAttr(rt::String("id")) : rt::String(),
          rt::String("object '" + (info ? info->id.std() : std::string()) + "' > onFrame"));
    };
    // Unlike the catches in `construct` and `getAction`, this one stops exceeded limits too.
    // Nothing may escape, or the action key would stay on after the frame.
    try {
      ember::PlayBudget::guard(where, [&] { interp->execute(onFrame); });
    } catch (...) {
    }
  }
  TouchAdapter::__is_action_key = false;
}

// ---- joining, leaving, removal ----

void BasicObject::addedToArea() {
  Object::addedToArea();
  rt::Ref<Area> a = getArea();
  // Set before the event so that "addedToArea" handlers already see the new area.
  vars->set(kArea(), rt::Dynamic(rt::Ref<rt::Object>(a)));
  runEvent(rt::String("addedToArea"));
  if (light && a && light->get_area().get() != a.get()) light->addToArea(a);
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  // The rest applies only to objects with save="false" and no parent. These follow their owner:
  // they are removed when the local player teleports or, on the host, when the remote player who
  // owns them disconnects. A missing attribute counts as saved.
  if (!xml || xml->get(kSave()) != kFalse() || parent) return;
  rt::Ref<mining::Main> app = mining::Main::running();
  if (!app) return;
  if (__is_owner && app->player)
    teleportSub_ = rt::Subscription(rt::as<rt::EventDispatcher>(app->player), mining::Player::TELEPORT,
                                    rt::self(this, &BasicObject::teleport));
  if (seam::Session::live().hosting() && !__owner.isNull() && app->remotePlayers &&
      app->remotePlayers->exists(__owner)) {
    static const rt::Atom kDisconnect("disconnect");
    disconnectSub_ = rt::Subscription(app->remotePlayers->get(__owner).as<rt::EventDispatcher>(), kDisconnect,
                                      rt::self(this, &BasicObject::teleport));
  }
}

void BasicObject::removedFromArea(const rt::Ref<rt::Object>& old) {
  // The light leaves only if it is still in the area being left; one that has already moved
  // elsewhere is not touched.
  if (light && old && light->get_area().get() == old.get()) light->removeFromArea(rt::as<Area>(old));
  // Drops the links to the players, so a later teleport or disconnect no longer calls an object
  // that has left.
  teleportSub_.clear();
  disconnectSub_.clear();
}

void BasicObject::removeObject(const rt::Dynamic&) {
  rt::Ref<Area> a = getArea();
  // Without an area there is no layer to remove the object from, so the call does nothing.
  if (!a || !a->objects) return;
  a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), nullptr, nullptr);
}

void BasicObject::teleport(const rt::Ref<rt::Event>&) {
  // Serves both the teleport and the disconnect subscription. The removal runs with the action key
  // on, as neither event comes from a handler that has set it.
  if (!getArea()) return;
  ActionKeyScope scope(true);
  removeObject();
}

void BasicObject::complete(const rt::Dynamic&) {
  // The owner raises "onComplete" first and removes the object only when the handlers have
  // finished. A non-owner raises nothing and removes its object at once, but only if it is saved
  // or has a parent; an unsaved one without a parent is left in place here.
  if (__is_owner) {
    runEvent(rt::String("onComplete"), nullptr,
             whileAlive(this, [](BasicObject& o, rt::Args) { o.removeObject(); }));
    return;
  }
  rt::Ref<orvexfl::IXml> xml = info ? info->xml : nullptr;
  if ((xml && xml->get(kSave()) != kFalse()) || parent) removeObject();
}

}  // namespace mining::world

RT_REGISTER(mining::world::BasicObject, "com.tamsinvoll.mining.world.BasicObject", mining::world::TooltipObject)
void mining::world::BasicObject::__reflect(rt::ClassBuilder<BasicObject>& b) {
  using O = BasicObject;
  // The argument types must match `construct`. Member pointers carry no default arguments, so
  // `rt::opt` restates them for `runEvent` and `removeObject`; a default changed in the class must
  // be changed here too.
  b.construct<rt::Ref<BasicObjectInfo>, int32_t, int32_t>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .field("overlap", &O::overlap)
      .field("vars", &O::vars)
      .field("onFrame", &O::onFrame)
      .field("light", &O::light)
      .field("_offsetX", &O::_offsetX)
      .field("_offsetY", &O::_offsetY)
      .field("__is_owner", &O::__is_owner)
      .field("tileMap", &O::tileMap)
      .method("runEvent", &O::runEvent, rt::opt(rt::Ref<rt::Object>()), rt::opt(rt::Ref<rt::Function>()))
      .method("enter_frame", &O::enter_frame)
      .method("init", &O::init)
      .method("destroy", &O::destroy)
      .method("complete", &O::complete)
      .method("removeObject", &O::removeObject, rt::opt(rt::Dynamic()))
      .method("teleport", &O::teleport)
      .method("addBefore", &O::addBefore)
      .method("getTileById", &O::getTileById)
      .method("makeLight", &O::makeLight)
      .method("playIdle", &O::playIdle)
      .method("getInfo", &O::getInfo)
      .staticMethod("getLight", &O::getLight);
}
