#include "mining/world/Orbit.hpp"

#include "ember/Parser.hpp"
#include "mining/Registry.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/FromOrbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/ToNav.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::world {

Orbit::Orbit(const rt::Ref<orvexfl::IXml>& view, const rt::String& planetId) : planet(planetId), xml(view) {
  if (!xml) rt::throwString(rt::kNullObjectReference);
  id = xml->get(rt::String("id"));
  const rt::String w = xml->get(rt::String("width"));
  width = w.isNull() ? 0 : rt::parseInt(w.view()).value_or(0);
  const rt::String condition = xml->get(rt::String("enterPlanet"));
  if (!condition.isNull() && !condition.empty()) {
    try {
      enterPlanet = rt::make<ember::Parser>()->parseString(condition);
    } catch (...) {
      RT_TRACE(rt::Dynamic(rt::String("Orbit condition does not parse: ") + condition));
    }
  }
}

rt::Ref<Connection> Orbit::toOrbit(const rt::String&) { return rt::make<Connection>(0, 0, id, false); }

void Orbit::addConnections(const rt::Ref<Area>& area) {
  if (!area) rt::throwString(rt::kNullObjectReference);
  if (!area->up) area->up = ToNav::get();
  if (!area->down) {
    rt::Ref<Planet> p = Registry::find(Planet::planets, planet, nullptr);
    area->down = rt::make<FromOrbit>(planet, p && p->xml ? p->xml->get(rt::String("area")) : rt::String());
  }
  if (!area->left) area->left = rt::make<Connection>(0, width, area->id, true);
  if (!area->right) area->right = rt::make<Connection>(width, 0, area->id, true);
}

}  // namespace mining::world

RT_REGISTER(mining::world::Orbit, "com.tamsinvoll.mining.world.Orbit", rt::Object)
void mining::world::Orbit::__reflect(rt::ClassBuilder<Orbit>& b) {
  using C = Orbit;
  b.field("id", &C::id)
      .field("planet", &C::planet)
      .field("width", &C::width)
      .field("enterPlanet", &C::enterPlanet)
      .field("xml", &C::xml)
      .method("toOrbit", &C::toOrbit)
      .method("addConnections", &C::addConnections);
}
