#include "mining/world/Planet.hpp"

#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

rt::Ref<rt::StringMap<rt::Ref<mining::world::Planet>>> Planet::planets;

rt::Ref<mining::world::Planet> Planet::get(const rt::String& id) {
  if (id.isNull() || id.length() == 0) return nullptr;
  if (planets)
    if (const rt::Ref<mining::world::Planet>* e = planets->find(id)) return *e;
  RT_TRACE(rt::Dynamic(rt::String("No Planet found: ") + id));
  return nullptr;
}

void Planet::set(const rt::String& id, const rt::Ref<mining::world::Planet>& entry) {
  if (!planets) planets = rt::make<rt::StringMap<rt::Ref<mining::world::Planet>>>();
  if (planets->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Planet: ") + id));
  planets->set(id, entry);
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
