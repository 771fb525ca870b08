#pragma once
// A solar system ("system" elements): an id, a name and a description (text
// references "name" and "desc", else the texts "system" and "system.desc"
// under the id) and its planet entries in document order. Building a system
// looks each entry's planet up in the planet registry and makes the system
// that planet's `system`, so a system finds only the planets read before it
// and a planet listed by several systems belongs to the last one built.

#include "mining/world/PlanetData.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::world {

class Planet;

class SolarSystem : public rt::Object {
 public:
  RT_CLASS(SolarSystem)

  // id -> system; null until the first one and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::world::SolarSystem>>> systems;
  // Registers under the system's id; a taken id logs "Overwrite System: " + id
  // and the later system wins.
  static void set(const rt::Ref<mining::world::SolarSystem>& system);
  // The system under id, or null; a non-empty id without one logs
  // "No System found: " + id.
  static rt::Ref<mining::world::SolarSystem> get(const rt::String& id);
  // The same without a message.
  static rt::Ref<mining::world::SolarSystem> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // An iterator over the registered systems (the registry's own order).
  static rt::Dynamic getAll();
  static void reset();
  // The name of a system's "planet" element, as PlanetData::getName gives it.
  static rt::Ref<orvex::common::mutables::Mutable> getPlanetName(const rt::Ref<orvexfl::IXml>& planetXml);

  explicit SolarSystem(const rt::Ref<orvexfl::IXml>& xml);
  explicit SolarSystem(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<rt::Array<rt::Ref<PlanetData>>> planets;

  rt::Ref<orvex::common::mutables::Mutable> getName();
  rt::Ref<orvex::common::mutables::Mutable> getDesc();
  // The entries listed for these script variables: those without
  // "available", and those whose "available" script gives true (a script
  // that throws hides its entry), in document order. Null vars: the
  // standard script variables.
  rt::Ref<rt::Array<rt::Ref<PlanetData>>> getPlanets(const rt::Ref<rt::DynStringMap>& vars);
  // The first entry naming this very planet object, or null.
  rt::Ref<PlanetData> getPlanetData(const rt::Ref<Planet>& planet);
};

}  // namespace mining::world
