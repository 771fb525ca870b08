#pragma once
// A damage element (fire, ice, ...) read from an "element" data element, and
// the registry of elements by id.
//
// `resists` holds the ids of attacking elements this one resists when it is a
// defender's element; `critical` the ids of defending elements an attack of
// this element is especially effective against (only membership counts, every
// entry is true). `loot` maps item ids to the items drawn instead for a kill
// by this element (null without "loot" children); `icon` names the tile shown
// for the element in texts.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Element : public rt::Object {
 public:
  Element() : Element(rt::String()) {}
  explicit Element(const rt::String& id);

  rt::String id;
  rt::Ref<rt::StringMap<bool>> resists;
  rt::Ref<rt::StringMap<bool>> critical;
  rt::Ref<rt::StringMap<rt::String>> loot;
  rt::String icon;
  rt::Ref<orvexfl::IXml> xml;

  // An element read from its view, not registered. The "critical" and
  // "resist" children apply in order: a "value" of "false" removes the id, any
  // other value (or none) adds it, so a later child cancels an earlier one
  // (also one brought in by "extends"). "loot" children map "id" to "becomes".
  static rt::Ref<Element> fromXML(const rt::Ref<orvexfl::IXml>& xml);

  // Whether the ids are in the maps (false for a null id or map).
  bool resistsId(const rt::String& attackId) const;
  bool criticalId(const rt::String& defenceId) const;

  // id -> element; null until the first registration and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<Element>>> elements;
  // The element under `id`, or null. Null and empty ids give null silently;
  // an id nothing holds logs "No Element found: " + id (no error flag).
  static rt::Ref<Element> get(const rt::String& id);
  // Registers `e` under its id; a taken id logs "Overwrite Element: " + id and
  // the later element wins.
  static void loadElement(const rt::Ref<Element>& e);
  // Forgets every element (the data reset).
  static void reset();

  RT_CLASS(Element)
};

}  // namespace mining::world
