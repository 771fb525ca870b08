/*
 * Builds a planet and its orbit from a definition element and keeps the registry of planets by id.
 * The constructor feeds every orbit element into one Orbit and then finishes it, so a constructed
 * planet can answer getConnection at once. Registering is a separate step through set, which also
 * hands a replaced planet's place in its solar system to the new one. getName depends on that link
 * to the system.
 */
#include "mining/world/Planet.hpp"

#include "mining/Registry.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/ToOrbit.hpp"
#include "orvex/common/IteratorCalls.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> Planet::planets;

void Planet::set(const rt::Ref<mining::world::Planet>& planet) {
  if (!planet) rt::throwString(rt::kNullObjectReference);
  // Looked up before the store, which puts the new planet under the same id.
  rt::Ref<Planet> old = Registry::find(planets, planet->id, nullptr);
  Registry::store(planets, planet->id, planet, "Overwrite Planet: ");
  // Nothing to hand over for a new id, for the same planet stored again, or for an old one without
  // a system.
  if (!old || old == planet || !old->system) return;
  // A replacing planet (a mod's) stays in the old one's solar system.
  if (!planet->system) planet->system = old->system;
  const auto& entries = old->system->planets;
  // Entries are matched by identity with the old planet; null entries are skipped.
  for (int32_t i = 0; entries && i < entries->length(); ++i)
    if (rt::Ref<PlanetData> e = entries->get(i); e && e->planet == old) e->planet = planet;
}

rt::Ref<mining::world::Planet> Planet::get(const rt::String& id) {
  return Registry::find(planets, id, "No Planet found: ");
}

rt::Ref<mining::world::Planet> Planet::_get(const rt::String& id) { return Registry::find(planets, id, nullptr); }

bool Planet::exists(const rt::String& id) { return !id.isNull() && planets && planets->exists(id); }

void Planet::reset() { planets = nullptr; }

Planet::Planet(const rt::Ref<orvexfl::IXml>& view) : xml(view) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  // Must be set before the orbit is built, because Orbit copies the planet's id into its
  // definition.
  id = xml->get(rt::String("id"));
  const rt::String h = xml->get(rt::String("height"));
  height = h.isNull() ? 0 : rt::parseInt(h.view()).value_or(0);
  const rt::Dynamic it = xml->elementPathsNamed(rt::String("orbit"));
  while (!it.isNull() && orvex::common::iteratorHasNext(it)) {
    rt::Ref<orvexfl::IXml> o = orvex::common::iteratorNext(it).as<orvexfl::IXml>();
    if (!o) continue;
    if (!orbit)
      orbit = rt::make<Orbit>(rt::Ref<Planet>(this), o);
    else
      orbit->loadAreas(o);
  }
  // Called once after the loop, so the sorted ring includes the areas of all orbit elements.
  if (orbit) orbit->finish();
}

rt::String Planet::getBackground() {
  if (!orbit) return rt::String();
  // Asks the registry by id instead of reading the orbit's own view, so the definition currently
  // registered there answers.
  rt::Ref<orvexfl::IXml> def = Generate::get(orbit->id);
  return def ? def->get(rt::String("background")) : rt::String();
}

rt::Ref<Connection> Planet::getConnection(const rt::String& areaId) {
  return orbit ? rt::Ref<Connection>(orbit->toOrbit(areaId)) : nullptr;
}

rt::Ref<orvex::common::mutables::Mutable> Planet::getName() {
  if (!system) return nullptr;
  // The name belongs to the system's entry for this planet, so it is null without a system or an
  // entry.
  rt::Ref<PlanetData> entry = system->getPlanetData(rt::Ref<Planet>(this));
  return entry ? entry->getName() : nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Planet, "com.tamsinvoll.mining.world.Planet", rt::Object)
void mining::world::Planet::__reflect(rt::ClassBuilder<Planet>& b) {
  using C = Planet;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("height", &C::height)
      .field("orbit", &C::orbit)
      .field("system", &C::system)
      .method("getBackground", &C::getBackground)
      .method("getConnection", &C::getConnection)
      .method("getName", &C::getName);
  b.staticField("planets", &C::planets)
      .staticMethod("set", &C::set)
      .staticMethod("get", &C::get)
      .staticMethod("_get", &C::_get)
      .staticMethod("exists", &C::exists)
      .staticMethod("reset", &C::reset);
}
