#pragma once
// The up exit of a planet's surface area: it carries the player (with the
// vehicle ridden) up into the orbit area, at the place of the orbit above
// the player's place on the surface. The surface area covers the orbit range
// [startX, startX + dX) in pixels. The exit is taken once the player climbs
// the planet's height above the surface area's top, and arrives on the
// orbit's bottom row. The area's "toOrbit" event runs first, when it has one.

#include <cstdint>

#include "mining/world/Connection.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"

namespace mining::world {

class ToOrbit : public Connection {
 public:
  RT_CLASS(ToOrbit)

  // startPos and endPos in tiles along the orbit.
  ToOrbit(const rt::Ref<Orbit>& orbit, int32_t startPos, int32_t endPos);
  explicit ToOrbit(rt::EmptyTag) : Connection(rt::EmptyTag{}) {}

  rt::Ref<Orbit> orbit;
  int32_t startX = 0;
  int32_t dX = 0;

  // A closed planet shows the warning "warning" / "planet_closed" and the
  // player stays.
  void enter(const rt::Ref<rt::Object>& player, double x, double y) override;
  // The move itself: the player's fraction of the way across the surface
  // area, placed on the area's orbit range (a surface area without width
  // maps to the range's start).
  void _orbit(const rt::Ref<rt::Object>& player, double x, double y);
};

}  // namespace mining::world
