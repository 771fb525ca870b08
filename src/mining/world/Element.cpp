/*
 * Builds elements from XML and keeps them in one shared registry by id. fromXML only parses; an
 * element can be found by get once loadElement has filed it. Each element holds its relations to
 * others as sets of ids, so they can name elements that are loaded later or not at all.
 */
#include "mining/world/Element.hpp"

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/LogText.hpp"

namespace mining::world {

// Null until the first loadElement and again after reset, so get checks it before the lookup.
rt::Ref<rt::StringMap<rt::Ref<Element>>> Element::elements;

namespace {

// Calls f on each child element of one name, in the view's order.
template <class F>
void eachChild(const rt::Ref<orvexfl::IXml>& xml, const char* name, F f) {
  rt::Dynamic it = xml->elementsNamed(rt::String(name));
  if (it.isNull()) return;
  while (orvex::common::iteratorHasNext(it)) {
    // Items that are not an rt::Xml are skipped.
    rt::Ref<rt::Xml> e = orvex::common::iteratorNext(it).as<rt::Xml>();
    if (e) f(e);
  }
}

// Only the exact value "false" removes an id; any other value, or none, adds it. Children apply in
// order, so the last one for an id wins: an entry for "fire" followed by one with value "false"
// leaves "fire" out.
void applyRelation(const rt::Ref<rt::StringMap<bool>>& map, const rt::Ref<rt::Xml>& child) {
  rt::String id = child->get("id");
  if (id.isNull()) id = rt::String("");
  if (child->get("value") == rt::String("false"))
    map->remove(id);
  else
    map->set(id, true);
}

}  // namespace

Element::Element(const rt::String& id_)
    : id(id_), resists(rt::make<rt::StringMap<bool>>()), critical(rt::make<rt::StringMap<bool>>()) {}

rt::Ref<Element> Element::fromXML(const rt::Ref<orvexfl::IXml>& xml) {
  auto e = rt::make<Element>(xml->get("id"));
  e->xml = xml;
  eachChild(xml, "critical", [&](const rt::Ref<rt::Xml>& c) { applyRelation(e->critical, c); });
  e->icon = xml->get("icon");
  eachChild(xml, "resist", [&](const rt::Ref<rt::Xml>& c) { applyRelation(e->resists, c); });
  eachChild(xml, "loot", [&](const rt::Ref<rt::Xml>& c) {
    // Made at the first loot child, so a null loot means the definition lists none. If an id
    // occurs twice, the later "becomes" replaces the earlier one.
    if (!e->loot) e->loot = rt::make<rt::StringMap<rt::String>>();
    rt::String from = c->get("id");
    e->loot->set(from.isNull() ? rt::String("") : from, c->get("becomes"));
  });
  return e;
}

// The direction matters: this element is the defender and the id is the attacker's. In criticalId
// this element attacks and the id is the defender's.
bool Element::resistsId(const rt::String& attackId) const {
  return resists && !attackId.isNull() && resists->exists(attackId);
}

bool Element::criticalId(const rt::String& defenceId) const {
  return critical && !defenceId.isNull() && critical->exists(defenceId);
}

// A null or empty id is taken as "no element" and gives null without a trace; only an id that was
// asked for and is not registered is logged.
rt::Ref<Element> Element::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  rt::Ref<Element> e = elements ? elements->get(id) : nullptr;
  if (!e) RT_TRACE(rt::Dynamic(rt::String("No Element found: " + rt::LogText::escape(id.view()))));
  return e;
}

// The last element loaded under an id wins. Code that already holds the earlier one keeps that
// object, since only the map entry changes.
void Element::loadElement(const rt::Ref<Element>& e) {
  if (!elements) elements = rt::make<rt::StringMap<rt::Ref<Element>>>();
  rt::String id = e->id.isNull() ? rt::String("") : e->id;
  if (elements->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Element: " + id.std())));
  elements->set(id, e);
}

// Drops the whole map, not its entries one by one; elements referenced elsewhere stay alive.
void Element::reset() { elements = nullptr; }

RT_REGISTER(Element, "com.tamsinvoll.mining.world.Element", rt::Object)
void Element::__reflect(rt::ClassBuilder<Element>& b) {
  b.ctor<rt::String>()
      .field("id", &Element::id)
      .field("resists", &Element::resists)
      .field("critical", &Element::critical)
      .field("loot", &Element::loot)
      .field("icon", &Element::icon)
      .field("xml", &Element::xml)
      .method("resistsId", &Element::resistsId)
      .method("criticalId", &Element::criticalId)
      .staticField("elements", &Element::elements)
      .staticMethod("fromXML", &Element::fromXML)
      .staticMethod("get", &Element::get)
      .staticMethod("loadElement", &Element::loadElement)
      .staticMethod("reset", &Element::reset);
}

}  // namespace mining::world
