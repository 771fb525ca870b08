#include "mining/world/Planet.hpp"

#include "mining/Main.hpp"
#include "mining/Registry.hpp"
#include "mining/world/Connection.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> Planet::planets;

rt::Ref<mining::world::Planet> Planet::get(const rt::String& id) {
  rt::Ref<Planet> found = Registry::find(planets, id, "No Planet found: ");
  if (!found && !id.isNull() && !id.empty()) Main::error = true;
  return found;
}

void Planet::set(const rt::String& id, const rt::Ref<mining::world::Planet>& entry) {
  Registry::store(planets, id, entry, "Overwrite Planet: ");
}

Planet::Planet(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
  system = Registry::find(SolarSystem::systems, xml->get(rt::String("system")), nullptr);
  rt::Dynamic it = xml->elementPathsNamed(rt::String("orbit"));
  if (rt::Reflect::callField(it, rt::Atom("hasNext"), {}).toBool()) {
    rt::Ref<orvexfl::IXml> o = rt::Reflect::callField(it, rt::Atom("next"), {}).as<orvexfl::IXml>();
    if (o) orbit = rt::make<Orbit>(o, id);
  }
}

rt::Ref<Connection> Planet::getConnection(const rt::String& areaId) {
  return orbit ? orbit->toOrbit(areaId) : nullptr;
}

void Planet::reset() {
  planets = nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Planet, "com.tamsinvoll.mining.world.Planet", rt::Object)
void mining::world::Planet::__reflect(rt::ClassBuilder<Planet>& b) {
  using C = Planet;
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("id", &C::id)
      .field("xml", &C::xml)
      .field("orbit", &C::orbit)
      .field("system", &C::system)
      .method("getConnection", &C::getConnection);
  b.staticField("planets", &C::planets)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
