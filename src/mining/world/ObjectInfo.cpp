/*
 * Keeps the shared maps of object definitions and hit-effect records, both keyed by id, and gives
 * a definition its attributes, display texts and sprite adjustments. The constructors here set
 * `id`, `health` and `xml`, then run `readAttributes`, which leaves `xml` non-null for the methods
 * that read it unchecked. `loadInfo` stores a definition, `get` finds it, and `make` goes through
 * `get` to the definition's own `create`. Each map is made by its first load and dropped by
 * `reset`, and lookups treat a missing map as empty.
 */
#include "mining/world/ObjectInfo.hpp"

#include "mining/world/HitEffectEvent.hpp"

#include "mining/world/ItemObjectInfo.hpp"

#include <cmath>
#include <limits>

#include "mining/Main.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectIcon.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/EmptyXml.hpp"
#include "orvexfl/adv/sound/Sound.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/LogText.hpp"

namespace mining::world {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

rt::Ref<rt::StringMap<rt::Ref<ObjectInfo>>> ObjectInfo::info;
rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> ObjectInfo::hitEffects;

namespace {

// Runs in the initializer list, so a null view throws before the constructor body reads from it.
rt::Ref<orvexfl::IXml> requireView(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  return xml;
}

// A missing attribute and a text that parses to no number both give 0.
int32_t healthOf(orvexfl::IXml& xml) {
  const rt::String v = xml.get(rt::String("health"));
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// A decimal attribute of a present element: no text reads 0, a text without
// a number NaN, an absent attribute `absent`.
double decimalAttr(const rt::Ref<rt::Xml>& e, const char* name, double absent) {
  if (!e->exists(name)) return absent;
  const rt::String v = e->get(name);
  if (v.isNull()) return 0;
  return rt::parseFloat(v.view());
}

// Wraps a plain value in the type the name and title getters return, so callers treat it like a
// text from `Lang`.
rt::Ref<Mutable> mutableOf(const rt::Dynamic& v) {
  rt::Ref<Mutable> m = rt::make<Mutable>();
  m->set(v);
  return m;
}

// A script text evaluated to a string, through the game's event handler when
// it offers `evalString`, else directly; null when it gives nothing.
rt::String evalString(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars) {
  return npc::NPCEventHandler::evalString(text, vars);
}

}  // namespace

// `id` and `health` come from the caller alone; attributes of those names in `xml` are not
// consulted.
ObjectInfo::ObjectInfo(rt::String id_, int32_t health_, rt::Ref<orvexfl::IXml> xml_)
    : id(id_.isNull() ? rt::String("<generated>") : std::move(id_)), health(health_), xml(std::move(xml_)) {
  readAttributes();
}

ObjectInfo::ObjectInfo(const rt::Ref<orvexfl::IXml>& view) : xml(requireView(view)) {
  id = xml->get(rt::String("id"));
  // Definitions without an id share this one key, so if several are registered, each replaces the
  // one before.
  if (id.isNull()) id = rt::String("<generated>");
  health = healthOf(*xml);
  readAttributes();
}

void ObjectInfo::readAttributes() {
  // With the empty view in place, later calls such as `xml->exists` need no null check. Color,
  // scale, sounds and hitbox keep their initial values.
  if (!xml) {
    xml = rt::make<orvexfl::EmptyXml>();
    return;
  }
  if (xml->exists("color")) {
    const rt::String c = xml->get("color");
    // The attribute holds hex digits without a prefix: "ff8000" is parsed as "0xff8000" and gives
    // 16744448. Text that does not parse gives 0, which is black, and not the initial color.
    const rt::Dynamic n = rt::Std::parseInt(rt::String("0x") + (c.isNull() ? rt::String("") : c));
    color = n.isNull() ? 0 : n.toInt();
  }
  if (xml->exists("colorScale")) {
    const rt::String s = xml->get("colorScale");
    colorScale = s.isNull() ? 0 : rt::parseFloat(s.view());
  }
  sounds = orvexfl::adv::sound::Sound::parseSoundSet(rt::Dynamic(xml));
  // The first `hitbox` child counts and later ones are ignored. An absent x or y is 0 and shifts
  // nothing; an absent width or height is infinite, which `modifyHitbox` takes as "keep the size".
  if (rt::Ref<rt::Xml> h = firstChild(xml, "hitbox")) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    hitbox = rt::make<platform::geom::Rectangle>(decimalAttr(h, "x", 0), decimalAttr(h, "y", 0),
                                                 decimalAttr(h, "width", inf), decimalAttr(h, "height", inf));
  }
}

rt::Ref<rt::Xml> ObjectInfo::firstChild(const rt::Ref<orvexfl::IXml>& view, const rt::String& name) {
  if (!view) return nullptr;
  rt::Dynamic it = view->elementsNamed(name);
  if (it.isNull()) return nullptr;
  // An entry that is not an `rt::Xml` is skipped instead of ending the search.
  while (orvex::common::iteratorHasNext(it)) {
    if (rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>()) return e;
  }
  return nullptr;
}

// ---- overridable ----

rt::Ref<world::Object> ObjectInfo::create(rt::Dynamic, rt::Dynamic) {
  // `make` on a definition whose class does not override this throws; it does not return null.
  rt::throwString("abstract method, must override");
}

rt::Dynamic ObjectInfo::getIconFrame() { return rt::Dynamic(0); }

rt::Dynamic ObjectInfo::createIcon() { rt::throwString("abstract method, must override"); }

// An `icon` attribute wins; otherwise the tile is named after the id, so "rock" gives "rock.ico".
rt::String ObjectInfo::getDisplayTile() {
  if (xml->exists("icon")) return xml->get("icon");
  return id + ".ico";
}

rt::String ObjectInfo::getDisplayId() { return xml->get("title"); }

// ---- display ----

rt::Ref<Mutable> ObjectInfo::getDisplayName(const rt::Ref<rt::DynStringMap>& vars_) {
  // The title is tried as a `Lang` title first and evaluated as a script when that finds nothing.
  // The result is not null even without a title: it is then a Mutable holding the empty string.
  const rt::String ref = getDisplayId();
  if (!ref.isNull()) {
    if (rt::Ref<Mutable> text = Lang::getTextFromTitle(ref)) return text;
  }
  rt::Ref<rt::DynStringMap> vars = vars_;
  // `this` is bound only in the set made here. A caller's own variables are used as they come, so
  // a title script that needs `this` depends on the caller having set it.
  if (!vars) {
    vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("this"), rt::Dynamic(rt::Ref<rt::Object>(this)));
  }
  rt::String text = ref.isNull() ? rt::String() : evalString(ref, vars);
  return mutableOf(rt::Dynamic(text.isNull() ? rt::String("") : text));
}

rt::Ref<Mutable> ObjectInfo::getTitle(const rt::Ref<rt::DynStringMap>& vars) {
  if (xml->exists("title")) {
    const rt::String title = xml->get("title");
    // The order is the reverse of `getDisplayName`: the title runs as a script first, and `Lang`
    // is asked only if that raises an `rt::Throw`. Other exception types pass through to the
    // caller.
    try {
      return mutableOf(orvexfl::events::EventHandler::_execute(title, vars));
    } catch (const rt::Throw&) {
      if (rt::Ref<Mutable> text = Lang::getTextFromTitle(title)) return text;
    }
  }
  // Reached without a title, or with one that neither ran nor was found. An id that the "vehicle"
  // section lacks falls back to the section's entry named "vehicle".
  const rt::String section("vehicle");
  return Lang::getText(section, Lang::hasText(section, id) ? id : section);
}

rt::String ObjectInfo::getDisplay(bool bright, const rt::String& tile_, const rt::String& anim, const rt::String& name) {
  // Builds markup text. With `bright` true, no other arguments, id "rock", no icon and the name
  // "Rock", the result is "[color=ff2222][tile=rock.ico] Rock[/color]". `anim` sits inside the
  // tile tag, so it is dropped when there is no tile.
  std::string out = "[color=";
  out += bright ? "ff2222" : "770000";
  out += "]";
  const rt::String tile = tile_.isNull() ? getDisplayTile() : tile_;
  if (!tile.isNull()) {
    out += "[tile=" + tile.std();
    if (!anim.isNull()) out += " anim=" + anim.std();
    out += "] ";
  }
  // A given name skips `getDisplayName`, and with it any script in the title.
  if (!name.isNull()) {
    out += name.std();
  } else if (rt::Ref<Mutable> m = getDisplayName(nullptr)) {
    const rt::Dynamic v = m->get();
    if (!v.isNull()) out += v.toString().std();
  }
  out += "[/color]";
  return rt::String(out);
}

// The icon holds this definition itself, so registering another under the same id later does not
// change icons already made.
rt::Ref<rt::Object> ObjectInfo::createIconable(const rt::Ref<rt::DynStringMap>& vars) {
  return rt::make<ObjectIcon>(rt::Ref<ObjectInfo>(this), vars);
}

rt::Ref<platform::display::DisplayObject> ObjectInfo::tint(const rt::Ref<platform::display::DisplayObject>& sprite) {
  if (!sprite) rt::throwNullReference();
  // Each multiplier comes out as channel * colorScale / 255: at scale 1 a channel of 128 gives
  // about 0.5, and at scale 2 a channel of 255 gives 2. A scale of 0 makes `d` infinite and all
  // three multipliers 0.
  const double d = 255 / colorScale;
  // Starting from the sprite's present transform keeps its alpha and offsets. The three color
  // multipliers are assigned, not multiplied in, so tinting twice gives the same result as tinting
  // once.
  rt::Ref<platform::geom::ColorTransform> ct = sprite->getColorTransform();
  ct->redMultiplier = ((color >> 16) & 255) / d;
  ct->greenMultiplier = ((color >> 8) & 255) / d;
  ct->blueMultiplier = (color & 255) / d;
  sprite->setColorTransform(*ct);
  return sprite;
}

void ObjectInfo::modifyHitbox(const rt::Ref<platform::geom::Rectangle>& rect) {
  if (!hitbox || !rect) return;
  // Position is an offset, while size is a replacement: a hitbox with x 4, y 0, width 20 and no
  // height turns (10, 10, 32, 32) into (14, 10, 20, 32). The caller's rectangle is changed in
  // place.
  rect->x += hitbox->x;
  rect->y += hitbox->y;
  // The finite test also turns away NaN, so a width text without a number keeps the caller's
  // width, as an absent one does.
  if (std::isfinite(hitbox->width)) rect->width = hitbox->width;
  if (std::isfinite(hitbox->height)) rect->height = hitbox->height;
}

rt::Dynamic ObjectInfo::runEvent(const rt::Ref<rt::Object>& player, const rt::String& name, const rt::Dynamic& target,
                                 const rt::Ref<rt::Function>& onComplete, const rt::Ref<rt::DynStringMap>& vars) {
  // Without a target the definition stands in, so `Main::runEvent` still gets an object to run the
  // event on.
  const rt::Dynamic self = target.isNull() ? rt::Dynamic(rt::Ref<rt::Object>(this)) : target;
  return mining::Main::runEvent(name, player, xml, self, onComplete, vars, nullptr);
}

// ---- registry ----

void ObjectInfo::raiseMissing() { mining::Main::error = true; }

// The quiet lookup: a miss is only a null result. `get` builds on it and adds the report.
rt::Ref<ObjectInfo> ObjectInfo::_get(const rt::String& id) {
  if (!info || id.isNull()) return nullptr;
  return info->get(id);
}

bool ObjectInfo::exists(const rt::String& id) { return info && !id.isNull() && info->exists(id); }

rt::Ref<ObjectInfo> ObjectInfo::get(const rt::String& id) {
  rt::Ref<ObjectInfo> found = _get(id);
  // A null or empty id returns null without a report. Any other unknown id is traced and sets the
  // game-wide `Main::error`, which this class does not clear again, and the caller still has to
  // handle the null.
  if (!found && !id.isNull() && id.length() > 0) {
    RT_TRACE(rt::Dynamic(rt::String("No Object found: " + rt::LogText::escape(id.view()))));
    raiseMissing();
  }
  return found;
}

void ObjectInfo::loadInfo(const rt::Ref<ObjectInfo>& def) {
  if (!def) rt::throwNullReference();
  if (!info) info = rt::make<rt::StringMap<rt::Ref<ObjectInfo>>>();
  // The last definition loaded under an id wins. Replacing an `ItemObjectInfo` goes untraced,
  // while replacing another kind leaves a line in the trace. The check has to come before `set`,
  // which drops the old entry.
  if (const rt::Ref<ObjectInfo>* old = info->find(def->id)) {
    if (!rt::as<ItemObjectInfo>(*old))
      RT_TRACE(rt::Dynamic(rt::String("Overwrite Object: " + def->id.std())));
  }
  info->set(def->id, def);
}

rt::Ref<world::Object> ObjectInfo::make(const rt::String& id, int32_t x, int32_t y) {
  rt::Ref<ObjectInfo> def = get(id);
  // The miss was already reported by `get`, so null is simply passed on.
  if (!def) return nullptr;
  return def->create(rt::Dynamic(x), rt::Dynamic(y));
}

void ObjectInfo::reset() {
  // Only the maps' references are dropped; a definition that an icon or other holder still refers
  // to lives on.
  info = nullptr;
  hitEffects = nullptr;
  // The definitions read from records may extend the ones just dropped.
  HitEffectEvent::forgetDefinitions();
}

rt::Ref<orvexfl::IXml> ObjectInfo::getHitEffectById(const rt::String& id) {
  if (!hitEffects || id.isNull()) return nullptr;
  return hitEffects->get(id);
}

void ObjectInfo::loadHitEffect(const rt::Ref<orvexfl::IXml>& xml) {
  if (!xml) rt::throwNullReference();
  if (!hitEffects) hitEffects = rt::make<rt::StringMap<rt::Ref<orvexfl::IXml>>>();
  rt::String id = xml->get("id");
  // Records without an id share the empty key, so each replaces the one before.
  if (id.isNull()) id = rt::String("");
  if (hitEffects->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite HitEffect: " + id.std())));
  hitEffects->set(id, xml);
  // Done for a new id as well as a replaced one, since definitions already read may extend the
  // record that has just changed.
  HitEffectEvent::forgetDefinitions();
}

// This and the hit-effect functions below hold no logic of their own and pass their arguments on
// in the same order, so a change of signature in `HitEffect` has to be matched here.
rt::Ref<HitEffect> ObjectInfo::createHitEffect(const rt::String& id, const rt::Dynamic& object,
                                               const rt::Ref<Element>& element) {
  return HitEffect::createHitEffect(id, object, element);
}

rt::Ref<HitEffect> ObjectInfo::parseHitEffect(const rt::Dynamic& data, const rt::Dynamic& object,
                                              const rt::Ref<Element>& element) {
  return HitEffect::parseHitEffect(data, object, element);
}

// The text comes last here, whereas `parseHitEffect` takes its data first; swapping one call for
// the other means reordering the arguments.
rt::Ref<HitEffect> ObjectInfo::parseHitEffectString(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                                    const rt::String& text) {
  return HitEffect::parseHitEffectString(object, element, text);
}

rt::String ObjectInfo::toHitEffectString(const rt::Dynamic& view) { return HitEffect::toHitEffectString(view); }

rt::Ref<HitEffect> ObjectInfo::_getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                             const rt::Dynamic& get, const rt::Dynamic& elementsNamed) {
  return HitEffect::_getHitEffect(object, element, get, elementsNamed);
}

rt::Ref<HitEffect> ObjectInfo::getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                            const rt::Ref<rt::Xml>& xml) {
  return HitEffect::getHitEffect(object, element, xml);
}

// Differs from `getHitEffect` in its source, which is a Dynamic here and an `rt::Xml` there.
rt::Ref<HitEffect> ObjectInfo::getHitEffectI(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                             const rt::Dynamic& view) {
  return HitEffect::getHitEffectI(object, element, view);
}

RT_REGISTER(ObjectInfo, "com.tamsinvoll.mining.world.ObjectInfo", rt::Object)
void ObjectInfo::__reflect(rt::ClassBuilder<ObjectInfo>& b) {
  using Def = ObjectInfo;
  // Only the three-argument constructor is bound, so creation through reflection passes id and
  // health itself; they are not read from the view. The strings are the names by which reflection
  // finds members, so renaming a C++ member must leave its string alone.
  b.ctor<rt::String, int32_t, rt::Ref<orvexfl::IXml>>()
      .field("id", &Def::id)
      .field("health", &Def::health)
      .field("xml", &Def::xml)
      .field("color", &Def::color)
      .field("colorScale", &Def::colorScale)
      .field("sounds", &Def::sounds)
      .field("hitbox", &Def::hitbox)
      .method("create", &Def::create)
      .method("getIconFrame", &Def::getIconFrame)
      .method("createIcon", &Def::createIcon)
      .method("getDisplayTile", &Def::getDisplayTile)
      .method("getDisplayId", &Def::getDisplayId)
      .method("getDisplayName", &Def::getDisplayName)
      .method("getTitle", &Def::getTitle)
      .method("getDisplay", &Def::getDisplay, rt::opt(false), rt::opt(rt::String()), rt::opt(rt::String()), rt::opt(rt::String()))
      .method("createIconable", &Def::createIconable)
      .method("tint", &Def::tint)
      .method("modifyHitbox", &Def::modifyHitbox)
      .method("runEvent", &Def::runEvent)
      .staticField("info", &Def::info)
      .staticField("hitEffects", &Def::hitEffects)
      .staticMethod("get", &Def::get)
      .staticMethod("_get", &Def::_get)
      .staticMethod("exists", &Def::exists)
      .staticMethod("loadInfo", &Def::loadInfo)
      .staticMethod("make", &Def::make)
      .staticMethod("reset", &Def::reset)
      .staticMethod("getHitEffectById", &Def::getHitEffectById)
      .staticMethod("loadHitEffect", &Def::loadHitEffect)
      .staticMethod("createHitEffect", &Def::createHitEffect)
      .staticMethod("parseHitEffect", &Def::parseHitEffect)
      .staticMethod("parseHitEffectString", &Def::parseHitEffectString)
      .staticMethod("toHitEffectString", &Def::toHitEffectString)
      .staticMethod("_getHitEffect", &Def::_getHitEffect)
      .staticMethod("getHitEffect", &Def::getHitEffect)
      .staticMethod("getHitEffectI", &Def::getHitEffectI);
}

}  // namespace mining::world
