#pragma once
// A planet definition and the registry of all planets by id ("planet"
// elements). Attributes: "id", "system" (its solar system's id), "area" (the
// surface area's id, where the way down from the orbit arrives); an "orbit"
// child element makes its orbit.
//
// Interim: no planet drawing or navigation.

#include "mining/world/Orbit.hpp"
#include "mining/world/SolarSystem.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Connection;

class Planet : public rt::Object {
 public:
  RT_CLASS(Planet)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> planets;
  // The entry under id, or null; a non-empty id without one logs
  // "No Planet found: " + id and raises the game's missing-definition flag.
  static rt::Ref<mining::world::Planet> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Planet: " + id first.
  static void set(const rt::String& id, const rt::Ref<mining::world::Planet>& entry);
  static void reset();

  // Built from the definition's view; the id is the view's "id". The system
  // is looked up now; one registered later is set by SolarSystem::set.
  explicit Planet(const rt::Ref<orvexfl::IXml>& xml);
  explicit Planet(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  // Its orbit, or null.
  rt::Ref<Orbit> orbit;
  // Its solar system, or null.
  rt::Ref<SolarSystem> system;

  // Null without an orbit; else the exit from the area up to the orbit.
  rt::Ref<Connection> getConnection(const rt::String& areaId);
};

}  // namespace mining::world
