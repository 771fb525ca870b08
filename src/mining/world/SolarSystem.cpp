/*
 * Builds solar systems from their XML, keeps them in a static map by id, and answers which planets
 * a system lists. Construction links both ways: an entry gets the planet found in the planet
 * registry, and that planet gets this system. Building does not register the system; that takes a
 * separate call to `set`. Whether a planet is listed is worked out anew on each `getPlanets` call,
 * from the variables given.
 */
#include "mining/world/SolarSystem.hpp"

#include "mining/Registry.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

using orvex::common::Lang;
using orvex::common::mutables::Mutable;

// Stays null until the first system is stored, so code that reads it directly has to test it
// first.
rt::Ref<rt::StringMap<rt::Ref<mining::world::SolarSystem>>> SolarSystem::systems;

void SolarSystem::set(const rt::Ref<mining::world::SolarSystem>& system) {
  if (!system) rt::throwString(rt::kNullObjectReference);
  Registry::store(systems, system->id, system, "Overwrite System: ");
}

rt::Ref<mining::world::SolarSystem> SolarSystem::get(const rt::String& id) {
  return Registry::find(systems, id, "No System found: ");
}

rt::Ref<mining::world::SolarSystem> SolarSystem::_get(const rt::String& id) {
  // The same lookup as `get`; the null in place of the message text keeps it silent.
  return Registry::find(systems, id, nullptr);
}

bool SolarSystem::exists(const rt::String& id) { return !id.isNull() && systems && systems->exists(id); }

rt::Dynamic SolarSystem::getAll() {
  // The systems are copied into a fresh array, so storing a system or calling `reset` during the
  // walk does not disturb the iterator.
  auto all = rt::make<rt::Array<rt::Ref<SolarSystem>>>();
  if (systems)
    for (const auto& s : systems->values()) all->push(s);
  return rt::Reflect::iterator(rt::Dynamic(all));
}

// Drops the map alone; planets keep the `system` they were given.
void SolarSystem::reset() { systems = nullptr; }

rt::Ref<Mutable> SolarSystem::getPlanetName(const rt::Ref<orvexfl::IXml>& planetXml) {
  // A temporary entry without a planet, so the name has to come from the element.
  return rt::make<PlanetData>(nullptr, planetXml)->getName();
}

SolarSystem::SolarSystem(const rt::Ref<orvexfl::IXml>& view) : xml(view) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
  planets = rt::make<rt::Array<rt::Ref<PlanetData>>>();
  const rt::Dynamic it = xml->elementPathsNamed(rt::String("planet"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<orvexfl::IXml> e = orvex::common::iteratorNext(it).as<orvexfl::IXml>();
    if (!e) continue;
    rt::Ref<Planet> p = Planet::_get(e->get(rt::String("id")));
    // The entry is kept even when its planet is unknown. Its `planet` is then null, and other
    // methods must allow for that.
    planets->push(rt::make<PlanetData>(p, e));
    if (p) p->system = rt::Ref<SolarSystem>(this);
  }
}

rt::Ref<Mutable> SolarSystem::getName() {
  rt::Ref<Mutable> t = Lang::getTextFromTitle(xml->get(rt::String("name")));
  // The fallback text is looked up by id when the "name" attribute leads to no text.
  return t ? t : Lang::getText(rt::String("system"), id);
}

rt::Ref<Mutable> SolarSystem::getDesc() {
  rt::Ref<Mutable> t = Lang::getTextFromTitle(xml->get(rt::String("desc")));
  return t ? t : Lang::getText(rt::String("system.desc"), id);
}

rt::Ref<rt::Array<rt::Ref<PlanetData>>> SolarSystem::getPlanets(const rt::Ref<rt::DynStringMap>& given) {
  // One map serves every script of this call.
  const rt::Ref<rt::DynStringMap> vars = given ? given : orvexfl::events::EventHandler::createVariables();
  auto out = rt::make<rt::Array<rt::Ref<PlanetData>>>();
  for (int32_t i = 0; i < planets->length(); ++i) {
    rt::Ref<PlanetData> entry = planets->get(i);
    if (!entry || !entry->xml) continue;
    if (!entry->xml->exists(rt::String("available"))) {
      out->push(entry);
      continue;
    }
    try {
      const rt::Dynamic v = orvexfl::events::EventHandler::_execute(entry->xml->get(rt::String("available")), vars,
                                                                    nullptr);
      // The script must give true itself; a null result leaves the planet out.
      if (v == rt::Dynamic(true)) out->push(entry);
    } catch (...) {
      // A failing availability script hides its planet.
    }
  }
  return out;
}

rt::Ref<PlanetData> SolarSystem::getPlanetData(const rt::Ref<Planet>& planet) {
  // Entries with an unknown planet hold null, so without this test a null argument would match the
  // first of them.
  if (!planet) return nullptr;
  for (int32_t i = 0; i < planets->length(); ++i)
    if (rt::Ref<PlanetData> e = planets->get(i); e && e->planet == planet) return e;
  return nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::SolarSystem, "com.tamsinvoll.mining.world.SolarSystem", rt::Object)
void mining::world::SolarSystem::__reflect(rt::ClassBuilder<SolarSystem>& b) {
  using C = SolarSystem;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("planets", &C::planets)
      .method("getName", &C::getName)
      .method("getDesc", &C::getDesc)
      .method("getPlanets", &C::getPlanets, rt::opt(rt::Dynamic()))
      .method("getPlanetData", &C::getPlanetData);
  b.staticField("systems", &C::systems)
      .staticMethod("set", &C::set)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("getAll", &C::getAll)
      .staticMethod("reset", &C::reset)
      .staticMethod("getPlanetName", &C::getPlanetName);
}
