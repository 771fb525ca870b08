#pragma once
// A solar-system definition and the registry of all systems by id ("system" elements).
// Interim: the id and the view only; navigation comes later.

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class SolarSystem : public rt::Object {
 public:
  RT_CLASS(SolarSystem)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::world::SolarSystem>>> systems;
  // The entry under id, or null; a non-empty id without one logs
  // "No System found: " + id.
  static rt::Ref<mining::world::SolarSystem> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite System: " + id
  // first. Registered planets that name the system take it.
  static void set(const rt::String& id, const rt::Ref<mining::world::SolarSystem>& entry);
  static void reset();

  // Built from the definition's view; the id is the view's "id".
  explicit SolarSystem(const rt::Ref<orvexfl::IXml>& xml);
  explicit SolarSystem(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
};

}  // namespace mining::world
