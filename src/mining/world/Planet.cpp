#include "mining/world/Planet.hpp"

#include "mining/Registry.hpp"
#include "runtime/Throw.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> Planet::planets;

rt::Ref<mining::world::Planet> Planet::get(const rt::String& id) {
  return Registry::find(planets, id, "No Planet found: ");
}

void Planet::set(const rt::String& id, const rt::Ref<mining::world::Planet>& entry) {
  Registry::store(planets, id, entry, "Overwrite Planet: ");
}

Planet::Planet(const rt::Ref<orvexfl::IXml>& xml) : xml(xml) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
}

void Planet::reset() {
  planets = nullptr;
}

}  // namespace mining::world

RT_REGISTER(mining::world::Planet, "com.tamsinvoll.mining.world.Planet", rt::Object)
void mining::world::Planet::__reflect(rt::ClassBuilder<Planet>& b) {
  using C = Planet;
  b.ctor<rt::Ref<orvexfl::IXml>>().field("id", &C::id).field("xml", &C::xml);
  b.staticField("planets", &C::planets)
      .staticMethod("get", &C::get)
      .staticMethod("set", &C::set)
      .staticMethod("reset", &C::reset);
}
