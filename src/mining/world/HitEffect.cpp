/*
 * Turns the ways data can name a hit effect into a HitEffect object. The resolvers taking an
 * object's data read its "hitEffect" attribute first and its first "hitEffect" child second; both
 * go through _getHitEffect, which ends in createHitEffect for a registered id or parseHitEffect
 * for a child. A registered id takes precedence over inline content throughout. The constructor
 * then reads the element, count and light out of the chosen definition. Helpers at the top let
 * native views, plain elements and script records be read alike.
 */
#include "mining/world/HitEffect.hpp"

#include "mining/ElementValue.hpp"
#include "mining/Iteration.hpp"
#include "mining/Main.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

namespace {

// Missing and unparsable text both count as 0, so a bad "min" or "max" does not stop the effect
// from being made.
int32_t intOf(const rt::String& v) { return v.isNull() ? 0 : rt::parseInt(v.view()).value_or(0); }

// The null test comes first, so a missing attribute is never looked up.
bool registered(const rt::String& id) { return !id.isNull() && ObjectInfo::getHitEffectById(id); }

// The first element of an iterator (hasNext/next), or null. A script's
// view may hand over an iterator of its own, which is walked by name.
rt::Dynamic firstOf(const rt::Dynamic& it) {
  if (!Iteration::hasNext(it)) return rt::Dynamic();
  return Iteration::next(it);
}

// The "id" of a view or plain element; any other value (a script's record)
// answers its "get" by name.
rt::String idOf(const rt::Dynamic& data) { return ElementValue::attr(data, rt::String("id")); }

// The view's attribute and children of one name: a view or plain element
// directly, any other value (a script's record) by name.
rt::String viewAttr(const rt::Dynamic& view, const rt::String& name) { return ElementValue::attr(view, name); }

rt::Dynamic viewChildren(const rt::Dynamic& view, const rt::String& name) {
  return ElementValue::elementsNamed(view, name);
}

// Null for anything that is neither a view nor a plain element; parseHitEffect then makes an
// effect without a definition rather than returning null.
rt::Ref<orvexfl::IXml> asView(const rt::Dynamic& data) {
  if (auto v = data.as<orvexfl::IXml>()) return v;
  if (auto x = data.as<rt::Xml>()) return HitEffect::viewOf(x);
  return nullptr;
}

}  // namespace

HitEffect::HitEffect(const rt::Ref<orvexfl::IXml>& x, const rt::Dynamic& a, const rt::Ref<Element>& e)
    : xml(x), attacker(a), element(e) {
  // Without a definition the effect keeps the element it was given, a count of 0 and no light.
  if (!xml) return;
  rt::String el = xml->get("element");
  if (!el.isNull() && el.length() > 0) {
    // An id that finds nothing leaves the caller's element in place.
    if (rt::Ref<Element> found = Element::get(el)) element = found;
  }
  // The count excludes the first play, hence the 1 taken off, and randInt's upper bound is not
  // reached: min 2 and max 4 give randInt(1, 4), a count of 1 to 3, so 2 to 4 plays in all. With
  // only one of the two present the count stays 0.
  if (xml->exists("min") && xml->exists("max"))
    count = Main::randInt(intOf(xml->get("min")) - 1, intOf(xml->get("max")));
  rt::Dynamic lightEl = firstOf(xml->elementsNamed("light"));
  // With no "light" child the cast yields null and the effect has no light.
  if (auto lx = lightEl.as<rt::Object>()) light = rt::make<LightInfo>(lx);
}

rt::String HitEffect::attr(const char* name) const { return xml ? xml->get(rt::String(name)) : rt::String(); }

rt::Ref<orvexfl::IXml> HitEffect::viewOf(const rt::Ref<rt::Xml>& element) {
  // The callback looks an id up when it is called, so the view extends whatever is registered at
  // that moment.
  return orvexfl::adv::ModHandler::makeXML2(
      element, rt::String("data/"),
      rt::Dynamic(rt::fn([](rt::String id) { return rt::Dynamic(ObjectInfo::getHitEffectById(id)); })));
}

rt::Ref<HitEffect> HitEffect::createHitEffect(const rt::String& id, const rt::Dynamic& object,
                                              const rt::Ref<Element>& element) {
  rt::Ref<orvexfl::IXml> def = id.isNull() ? nullptr : ObjectInfo::getHitEffectById(id);
  if (!def) return nullptr;
  return rt::make<HitEffect>(def, object, element);
}

rt::Ref<HitEffect> HitEffect::parseHitEffect(const rt::Dynamic& data, const rt::Dynamic& object,
                                             const rt::Ref<Element>& element) {
  if (data.isNull()) rt::throwNullReference();
  rt::String id = idOf(data);
  // A registered id wins over the element's own content, which is then ignored. An element whose
  // id is missing or unregistered is used as its own definition.
  if (registered(id)) return createHitEffect(id, object, element);
  return rt::make<HitEffect>(asView(data), object, element);
}

rt::Ref<HitEffect> HitEffect::parseHitEffectString(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                                   const rt::String& text) {
  if (text.isNull()) return nullptr;
  // Tested before parsing, so a bare id is not handed to the XML parser, where it would fail as
  // malformed.
  if (registered(text)) return createHitEffect(text, object, element);
  rt::Ref<rt::Xml> parsed;
  try {
    parsed = rt::Xml::parseElement(text);
  } catch (...) {
    // Malformed text of any kind means no effect; the error does not reach the caller.
    return nullptr;
  }
  if (!parsed) return nullptr;
  return parseHitEffect(rt::Dynamic(parsed), object, element);
}

rt::String HitEffect::toHitEffectString(const rt::Dynamic& view) {
  const rt::String hitEffect("hitEffect");
  rt::String name = viewAttr(view, hitEffect);
  // An attribute naming nothing registered is not returned; the first child is tried instead.
  // Either result is a form that parseHitEffectString accepts.
  if (registered(name)) return name;
  rt::Dynamic child = firstOf(viewChildren(view, hitEffect));
  if (child.isNull()) return rt::String();
  if (auto x = child.as<rt::Xml>()) return x->toString();
  if (auto v = child.as<orvexfl::IXml>()) return v->toString();
  return child.toString();
}

rt::Ref<HitEffect> HitEffect::_getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                            const rt::Dynamic& get, const rt::Dynamic& elementsNamed) {
  // A missing attribute stays null here instead of becoming text, and registered() rejects it, so
  // the child is tried next.
  rt::String name = rt::callFunction(get, {rt::Dynamic(rt::String("hitEffect"))}).toStringOrNull();
  if (registered(name)) return createHitEffect(name, object, element);
  rt::Dynamic child = firstOf(rt::callFunction(elementsNamed, {rt::Dynamic(rt::String("hitEffect"))}));
  if (child.isNull()) return nullptr;
  // The child may itself carry a registered id, so it is resolved again rather than taken as a
  // definition.
  return parseHitEffect(child, object, element);
}

rt::Ref<HitEffect> HitEffect::getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                           const rt::Ref<rt::Xml>& xml) {
  if (!xml) rt::throwNullReference();
  // The closures capture this local by value and so hold their own reference to the element.
  rt::Ref<rt::Xml> x = xml;
  return _getHitEffect(object, element, rt::Dynamic(rt::fn([x](rt::String n) { return x->get(n); })),
                       rt::Dynamic(rt::fn([x](rt::String n) { return rt::Dynamic(x->elementsNamed(n)); })));
}

rt::Ref<HitEffect> HitEffect::getHitEffectI(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                            const rt::Dynamic& view) {
  if (view.isNull()) rt::throwNullReference();
  // Native views and plain elements are read through the helpers above; any other value must
  // supply both functions itself.
  if (view.as<orvexfl::IXml>() || view.as<rt::Xml>())
    return _getHitEffect(object, element, rt::Dynamic(rt::fn([view](rt::String n) { return viewAttr(view, n); })),
                         rt::Dynamic(rt::fn([view](rt::String n) { return viewChildren(view, n); })));
  // A script's view hands over its own members.
  return _getHitEffect(object, element, rt::ByName::scriptField(view, rt::Atom("get")),
                       rt::ByName::scriptField(view, rt::Atom("elementsNamed")));
}

}  // namespace mining::world

RT_REGISTER(mining::world::HitEffect, "com.tamsinvoll.mining.world.HitEffect", rt::Object)
void mining::world::HitEffect::__reflect(rt::ClassBuilder<HitEffect>& b) {
  using H = HitEffect;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Dynamic, rt::Ref<Element>>()
      .field("xml", &H::xml)
      .field("attacker", &H::attacker)
      .field("element", &H::element)
      .field("count", &H::count)
      .field("light", &H::light)
      .staticMethod("createHitEffect", &H::createHitEffect)
      .staticMethod("parseHitEffect", &H::parseHitEffect)
      .staticMethod("parseHitEffectString", &H::parseHitEffectString)
      .staticMethod("toHitEffectString", &H::toHitEffectString)
      .staticMethod("_getHitEffect", &H::_getHitEffect)
      .staticMethod("getHitEffect", &H::getHitEffect)
      .staticMethod("getHitEffectI", &H::getHitEffectI);
}
