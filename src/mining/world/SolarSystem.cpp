#include "mining/world/SolarSystem.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::SolarSystem>>> SolarSystem::systems;

rt::Ref<mining::world::SolarSystem> SolarSystem::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (systems)
    if (const rt::Ref<mining::world::SolarSystem>* e = systems->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No System found: ") + id));
  return nullptr;
}

void SolarSystem::set(const rt::String& id, const rt::Ref<mining::world::SolarSystem>& entry) {
  if (!systems) systems = rt::make<rt::StringMap<rt::Ref<mining::world::SolarSystem>>>();
  if (systems->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite System: ") + id));
  systems->set(id, entry);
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
