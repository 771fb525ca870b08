#pragma once
// The exit from an orbit down to its planet: a vertical exit into the
// planet's surface area.

#include "mining/world/Connection.hpp"

namespace mining::world {

class FromOrbit : public Connection {
 public:
  RT_CLASS(FromOrbit)

  // The way down to `planet`, arriving in the area `area` (may be null).
  FromOrbit(const rt::String& planet, const rt::String& area) : Connection(0, 0, area, false), planet(planet) {}
  explicit FromOrbit(rt::EmptyTag) : Connection(rt::EmptyTag{}) {}

  // The planet id.
  rt::String planet;
};

}  // namespace mining::world
