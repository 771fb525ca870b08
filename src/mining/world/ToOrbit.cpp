/*
 * Takes a player from a planet's surface into its orbit in two steps: enter checks that the planet
 * is open and runs the area's event, and _orbit, passed along as the continuation, maps the x
 * position and leaves the move to Connection::enter. The constructor's range is kept in pixels,
 * while the area's edges are in tiles.
 */
#include "mining/world/ToOrbit.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Rider.hpp"
#include "runtime/Reflect.hpp"

namespace mining::world {

// Tiles become pixels here: positions 10 and 30 give startX 160 and dX 320.
ToOrbit::ToOrbit(const rt::Ref<Orbit>& orbit, int32_t startPos, int32_t endPos)
    : Connection(orbit && orbit->planet ? -orbit->planet->height : 0, orbit ? orbit->height - 1 : 0,
                 orbit ? orbit->id : rt::String(), false),
      orbit(orbit),
      startX(startPos * 16),
      dX((endPos - startPos) * 16) {}

void ToOrbit::enter(const rt::Ref<rt::Object>& player, double x, double y) {
  if (!orbit->canEnterPlanet(player)) {
    Rider::warn(player, "warning", "planet_closed");
    return;
  }
  rt::Ref<Area> here = Rider::areaOf(player);
  rt::Ref<orvexfl::IXml> def = here ? Generate::get(here->id) : nullptr;
  if (!def) return;  // no definition: the lookup has logged it; the player stays
  rt::Ref<ToOrbit> self(this);
  auto next = rt::fn([self, player, x, y]() { self->_orbit(player, x, y); });
  Main::runEvent(rt::String("toOrbit"), player, def, rt::Dynamic(here), next, nullptr, nullptr);
}

void ToOrbit::_orbit(const rt::Ref<rt::Object>& player, double x, double y) {
  rt::Ref<Area> here = Rider::areaOf(player);
  if (!here) return;
  // The surface is measured between its side exits; a missing one is replaced by 0 or the defined
  // width.
  const double l = here->left ? here->left->fromX : 0;
  const double r = here->right ? here->right->fromX : here->definedWidth;
  const double span = r * 16 - l * 16;
  // A surface area without width lands at the start of its range.
  const double f = span != 0 ? (x - l * 16) / span : 0.0;
  // With edges 0 and 100, x = 400 gives f = 0.25; startX 160 and dX 320 then give 240.
  const double nx = startX + std::floor(f * dX);
  Connection::enter(player, nx, y);
  rt::Ref<Area> arrived = Rider::areaOf(player);
  // The connections are added only if the player really ended up in the target area.
  if (arrived && arrived->id == area) orbit->addConnections(arrived);
}

}  // namespace mining::world

RT_REGISTER(mining::world::ToOrbit, "com.tamsinvoll.mining.world.ToOrbit", mining::world::Connection)
void mining::world::ToOrbit::__reflect(rt::ClassBuilder<ToOrbit>& b) {
  using C = ToOrbit;
  b.ctor<rt::Ref<Orbit>, int32_t, int32_t>()
      .field("orbit", &C::orbit)
      .field("startX", &C::startX)
      .field("dX", &C::dX)
      .method("enter", &C::enter)
      .method("_orbit", &C::_orbit);
}
