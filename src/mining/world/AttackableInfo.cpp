/*
 * Turns one definition element into the shared data of something that can be attacked: its
 * defenses, a list of attacks, a light and a per-frame script. The constructor reads these once,
 * and later calls answer from the stored fields, the definition and the registered animations. The
 * type name has to come from a subclass, and it is the last resort when an animation is looked up.
 */
#include "mining/world/AttackableInfo.hpp"

#include <array>
#include <cmath>

#include "ember/Parser.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::world {

namespace {

// An integer attribute: absent `absent`, no text or no number 0.
int32_t intAttr(orvexfl::IXml& x, const char* name, int32_t absent) {
  if (!x.exists(name)) return absent;
  const rt::String v = x.get(name);
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

int32_t intAttr(const rt::Xml& x, const char* name) {
  const rt::String v = x.get(name);
  if (v.isNull()) return 0;
  const rt::Dynamic n = rt::Std::parseInt(v);
  return n.isNull() ? 0 : n.toInt();
}

// A decimal attribute of a child: absent 0, no text 0, no number NaN.
double decimalAttr(const rt::Xml& x, const char* name) {
  const rt::String v = x.get(name);
  if (v.isNull()) return 0;
  return rt::parseFloat(v.view());
}

// The text of a script element: its first child node must be text.
rt::String scriptText(const rt::Ref<rt::Xml>& e, const char* what) {
  rt::Ref<rt::Xml> first = e->firstChild();
  if (!first || (first->nodeType() != rt::Xml::PCData && first->nodeType() != rt::Xml::CData))
    rt::throwString(rt::String(std::string(what) + " element without a script text"));
  return first->get_nodeValue();
}

}  // namespace

AttackableInfo::AttackableInfo(const rt::Ref<orvexfl::IXml>& view) : ObjectInfo(view) {
  tile = xml->get("tile");
  // Read first because the front value falls back on it: defense 5 alone gives 5 on both sides,
  // and front_defense 8 beside it gives back 5 and front 8. A front_defense without a number in it
  // gives 0, not 5.
  back_defense = intAttr(*xml, "defense", 0);
  front_defense = intAttr(*xml, "front_defense", back_defense);
  elementDefense = intAttr(*xml, "elementDefense", 0);

  rt::Dynamic it = xml->elementsNamed("attack");
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (!e) continue;
    const rt::String anim = e->exists("animation") ? e->get("animation") : rt::String("attack");
    auto attack = rt::make<enemy::Attack>(intAttr(*e, "damage"), e->get("type"), anim, decimalAttr(*e, "range"),
                                          decimalAttr(*e, "cost"));
    // A rest that is not a number is no rest: NaN would keep the attack resting for ever.
    if (e->exists("cooldown")) {
      // A text of 2.5 is kept, while one without a number parses to NaN and ends as 0.
      const double rest = decimalAttr(*e, "cooldown");
      attack->cooldown = std::isfinite(rest) ? rest : 0;
    }
    attack->xml = e;
    // Its scripts name resources from the definition's file.
    attack->path = xml->getPathForAttr(rt::String());
    attacks->push(attack);
  }
  // A damage attribute on the definition itself adds one more attack, with a null type, after
  // those from the child elements; both forms can be used together.
  if (xml->exists("damage"))
    attacks->push(rt::make<enemy::Attack>(intAttr(*xml, "damage", 0), rt::String(), rt::String("attack")));

  if (rt::Ref<rt::Xml> l = firstChild(xml, "light")) light = rt::make<LightInfo>(l);

  if (rt::Ref<rt::Xml> f = firstChild(xml, "onFrame")) {
    const rt::String once = orvex::common::Lang::escape(scriptText(f, "onFrame"));
    if (!once.isNull()) {
      // Bound by reference, so a parser made here is stored in EventHandler and reused by later
      // definitions.
      auto& parser = orvexfl::events::EventHandler::parser;
      if (!parser) parser = rt::make<ember::Parser>();
      onFrame = parser->parseString(orvex::common::Lang::escape(once), rt::String("onFrame ") + id);
    }
  }
}

// `getAnim` may call this, so a type without an override also fails there once no other name fits.
rt::String AttackableInfo::getType() { rt::throwString("abstract method, must override"); }

// With state idle and tile drone, an idle_anim attribute wins outright; otherwise drone.idle is
// used if such an animation is found, and the type's own idle name if not. A given prefix, or else
// the animation attribute, takes the place of the tile.
rt::String AttackableInfo::getAnim(const rt::String& state, const rt::String& prefix) {
  const rt::String named = state + "_anim";
  if (xml->exists(named)) return xml->get(named);
  rt::String base = prefix;
  if (base.isNull()) base = xml->exists("animation") ? xml->get("animation") : tile;
  const rt::String name = base + "." + state;
  if (tiles::TileAnimation::find(name)) return name;
  return getType() + "." + state;
}

int32_t AttackableInfo::getDefense(const rt::Ref<Element>& element, bool back) {
  // With back 3, front 6 and elementDefense 2, the back with an element gives 5 and the front
  // without one gives 6.
  return (back ? back_defense : front_defense) + (element ? elementDefense : 0);
}

// Leaves elementDefense out, so this is the lowest value `getDefense` gives when there is no
// element.
int32_t AttackableInfo::minDefense() { return std::min(back_defense, front_defense); }

rt::Dynamic AttackableInfo::createIcon() { return rt::Dynamic(tiles::Tile::get(tile)); }

rt::Dynamic AttackableInfo::getIconFrame() {
  return rt::Dynamic(world::Object::getFrame(getAnim(rt::String("idle")), 0));
}

RT_REGISTER(AttackableInfo, "com.tamsinvoll.mining.world.AttackableInfo", ObjectInfo)
void AttackableInfo::__reflect(rt::ClassBuilder<AttackableInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("tile", &AttackableInfo::tile)
      .field("light", &AttackableInfo::light)
      .field("elementDefense", &AttackableInfo::elementDefense)
      .field("back_defense", &AttackableInfo::back_defense)
      .field("front_defense", &AttackableInfo::front_defense)
      .field("attacks", &AttackableInfo::attacks)
      .field("onFrame", &AttackableInfo::onFrame)
      .method("getType", &AttackableInfo::getType)
      .method("getAnim", &AttackableInfo::getAnim, rt::opt(rt::String()))
      .method("getDefense", &AttackableInfo::getDefense)
      .method("minDefense", &AttackableInfo::minDefense);
}

}  // namespace mining::world
