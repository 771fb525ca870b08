#include "mining/world/SolarSystem.hpp"

#include "mining/Registry.hpp"
#include "mining/world/Planet.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::SolarSystem>>> SolarSystem::systems;

rt::Ref<mining::world::SolarSystem> SolarSystem::get(const rt::String& id) {
  return Registry::find(systems, id, "No System found: ");
}

void SolarSystem::set(const rt::String& id, const rt::Ref<mining::world::SolarSystem>& entry) {
  Registry::store(systems, id, entry, "Overwrite System: ");
  // Planets may be read before their system: they take it now.
  if (Planet::planets)
    for (const rt::Dynamic& v : Planet::planets->valuesDyn())
      if (rt::Ref<Planet> p = v.as<Planet>())
        if (p->xml && p->xml->get(rt::String("system")) == id) p->system = entry;
}

SolarSystem::SolarSystem(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
}

void SolarSystem::reset() {
  systems = nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::SolarSystem, "com.tamsinvoll.mining.world.SolarSystem", rt::Object)
void mining::world::SolarSystem::__reflect(rt::ClassBuilder<SolarSystem>& b) {
  using C = SolarSystem;
  b.ctor<rt::Ref<orvexfl::IXml>>().field("id", &C::id).field("xml", &C::xml);
  b.staticField("systems", &C::systems)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
