#pragma once
// A damage element (fire, ice, ...) read from the data, and the registry of
// elements by id. `loot` maps item ids to the items a kill by this element
// drops instead.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Element : public rt::Object {
 public:
  Element() = default;

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  // Item id -> item id, or null when the element converts no loot.
  rt::Ref<rt::StringMap<rt::String>> loot;

  // An element from its view (its "id"); the loot conversion comes with the
  // element code.
  static rt::Ref<Element> fromXML(const rt::Ref<orvexfl::IXml>& xml);

  static rt::Ref<rt::StringMap<rt::Ref<Element>>> elements;
  // The element under `id`, or null with "No Element found: " + id.
  static rt::Ref<Element> get(const rt::String& id);
  // Registers `e` under its id ("Overwrite Element: " + id when present).
  static void loadElement(const rt::Ref<Element>& e);
  static void reset();

  RT_CLASS(Element)
};

}  // namespace mining::world
