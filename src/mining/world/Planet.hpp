#pragma once
// A planet definition and the registry of all planets by id ("planet" elements).
// Interim: the id and the view only; planets as places come later.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Planet : public rt::Object {
 public:
  RT_CLASS(Planet)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> planets;
  // The entry under id, or null; a non-empty id without one logs
  // "No Planet found: " + id.
  static rt::Ref<mining::world::Planet> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Planet: " + id first.
  static void set(const rt::String& id, const rt::Ref<mining::world::Planet>& entry);
  static void reset();

  // Built from the definition's view; the id is the view's "id".
  explicit Planet(const rt::Ref<orvexfl::IXml>& xml);
  explicit Planet(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
};

}  // namespace mining::world
