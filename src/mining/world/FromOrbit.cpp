/*
 * Turns a position along an orbit into a position in one of the surface areas beneath it. `enter`
 * picks the area from the orbit's boundaries, scales x into that area's width and hands the result
 * to `Connection::enter`. When there are no boundaries or the planet refuses entry, control goes
 * to `onHitPlanet` instead, through the vehicle's event if the player has one.
 */
#include "mining/world/FromOrbit.hpp"

#include <cmath>

#include "mining/world/Area.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Rider.hpp"
#include "runtime/ByName.hpp"

namespace mining::world {

FromOrbit::FromOrbit(const rt::Ref<Orbit>& orbit)
    : Connection(orbit ? orbit->height - 1 : 0, orbit && orbit->planet ? -orbit->planet->height : 0, rt::String(),
                 false),
      orbit(orbit) {}

void FromOrbit::enter(const rt::Ref<rt::Object>& player, double x, double y) {
  const rt::Ref<rt::Array<double>>& pos = orbit->pos;
  rt::Ref<rt::Object> vehicle = Rider::get(player, "vehicle").as<rt::Object>();
  if (pos && pos->length() > 0 && orbit->canEnterPlanet(player)) {
    // Riders skip the flight check. This test sits inside the landing branch, so a crash happens
    // whatever the flight height.
    if (!vehicle && !canReachOrbit(player)) return;
    const double tile = x / 16;
    int32_t i = 0;
    while (i < pos->length() && pos->get(i) < tile) ++i;
    // Area i - 1 lies between boundaries i - 1 and i, so i starts at 1. With boundaries 0, 10, 30
    // and x = 320, tile 20 gives i = 2 and area 1.
    i = std::max(1, std::min(i, pos->length() - 1));
    const rt::String targetId = orbit->area->get(i - 1);
    rt::Dynamic areas = Rider::get(player, "areas");
    rt::Ref<Area> target =
        areas.isNull() ? nullptr : rt::ByName::callReflected(areas, rt::Atom("get"), {rt::Dynamic(targetId)}).as<Area>();
    if (!target) return;  // no such area: the lookup has logged it; the player stays
    // Rewritten on each landing, since one exit serves several areas.
    area = targetId;
    const double l = (target->left ? target->left->fromX : 0) * 16.0;
    const double p0 = pos->get(i - 1) * 16;
    const double p1 = i < pos->length() ? pos->get(i) : 0;
    const double span = p1 * 16 - p0;
    // An orbit range without width lands at the area's start.
    const double f = span != 0 ? (x - p0) / span : 0.0;
    const double r = target->right ? target->right->fromX : target->definedWidth;
    // Continuing that example, f = (320 - 160) / 320 = 0.5; with l = 32 and r = 100, nx =
    // floor(1568 * 0.5) + 32 = 816.
    const double nx = std::floor((r * 16 - l) * f) + l;
    Connection::enter(player, nx, y);
    return;
  }
  if (vehicle) {
    rt::Ref<rt::Object> v = vehicle;
    rt::Ref<rt::Object> p = player;
    // The vehicle takes the damage while the player gets the warning; the callback holds
    // references to both.
    Rider::call(vehicle, "runEvent",
                {rt::Dynamic(player), rt::Dynamic(rt::String("hitPlanet")),
                 rt::Dynamic(rt::fn([p, v]() { onHitPlanet(p, v); }))});
  } else {
    onHitPlanet(player, player);
  }
}

bool FromOrbit::canReachOrbit(const rt::Ref<rt::Object>& player) {
  const rt::Dynamic flight = Rider::call(player, "getFlight", {});
  if (flight.isNull()) return true;
  const rt::Dynamic record = rt::ByName::reflectField(flight, rt::Atom("flight"));
  const rt::Dynamic h = record.isNull() ? rt::Dynamic() : rt::ByName::reflectField(record, rt::Atom("height"));
  // Strict: a flight height equal to the planet's is not enough.
  return orbit->planet->height < h.toFloat();
}

void FromOrbit::onHitPlanet(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& object) {
  Rider::call(object, "loseHealth", {rt::Dynamic(1)});
  Rider::warn(player, "warning", "planet_damage");
}

}  // namespace mining::world

RT_REGISTER(mining::world::FromOrbit, "com.tamsinvoll.mining.world.FromOrbit", mining::world::Connection)
void mining::world::FromOrbit::__reflect(rt::ClassBuilder<FromOrbit>& b) {
  using C = FromOrbit;
  b.ctor<rt::Ref<Orbit>>()
      .field("orbit", &C::orbit)
      .method("enter", &C::enter)
      .method("canReachOrbit", &C::canReachOrbit)
      .staticMethod("onHitPlanet", &C::onHitPlanet);
}
