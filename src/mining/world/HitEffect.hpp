#pragma once
// One visual and damage effect of a hit, made from a hit-effect definition
// with the hit's attacker and element: an animation played over the target
// (`count` more plays after the current one), a tint, a slowed animation, a
// light, a sound, and damage after each play (see Object.hitEffect).
//
// The definitions are kept by id in `ObjectInfo.hitEffects`; the statics here
// resolve the forms in which data and projectiles name an effect: a
// registered id, an element in the data, or an element's text.

#include <cstdint>

#include "mining/world/Element.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class HitEffect : public rt::Object {
 public:
  RT_CLASS(HitEffect)

  // Stores the arguments, then, with a definition: its "element" (looked up,
  // replacing the given element when found), `count` from "min" and "max"
  // (both present: an integer from min - 1 up to max - 1) and its first
  // "light" child.
  HitEffect(const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& attacker, const rt::Ref<Element>& element);
  explicit HitEffect(rt::EmptyTag) {}

  rt::Ref<orvexfl::IXml> xml;
  rt::Dynamic attacker;
  rt::Ref<Element> element;
  int32_t count = 0;
  rt::Ref<LightInfo> light;

  // The attribute's text, null without a definition or attribute.
  rt::String attr(const char* name) const;

  // A definition view of a plain element: merged over the registered
  // definitions for "extends", files under "data/".
  static rt::Ref<orvexfl::IXml> viewOf(const rt::Ref<rt::Xml>& element);

  // An effect of the definition registered under `id`; null when none is.
  static rt::Ref<HitEffect> createHitEffect(const rt::String& id, const rt::Dynamic& object,
                                            const rt::Ref<Element>& element);
  // `data` (a view or a plain element) names a registered definition by its
  // "id", or is the definition itself. A null `data` throws.
  static rt::Ref<HitEffect> parseHitEffect(const rt::Dynamic& data, const rt::Dynamic& object,
                                           const rt::Ref<Element>& element);
  // A registered id, or an element's text (its "id" naming a registered
  // definition, else itself). Null for null and for a text that is neither a
  // registered id nor well-formed XML.
  static rt::Ref<HitEffect> parseHitEffectString(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                                 const rt::String& text);
  // The one-string form of a definition's effect: its "hitEffect" attribute
  // when that names a registered definition, else its first "hitEffect" child
  // as compact text; null when there is neither.
  static rt::String toHitEffectString(const rt::Dynamic& view);
  // The common resolver over an attribute reader `get` (name -> text or null)
  // and a child iterator `elementsNamed` (name -> iterator of elements).
  static rt::Ref<HitEffect> _getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                          const rt::Dynamic& get, const rt::Dynamic& elementsNamed);
  // The resolver over a plain element.
  static rt::Ref<HitEffect> getHitEffect(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                         const rt::Ref<rt::Xml>& xml);
  // The resolver over any view answering "get" and "elementsNamed" by name.
  static rt::Ref<HitEffect> getHitEffectI(const rt::Dynamic& object, const rt::Ref<Element>& element,
                                          const rt::Dynamic& view);
};

}  // namespace mining::world
