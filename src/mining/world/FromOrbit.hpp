#pragma once
// The down exit of an orbit area: it carries the player down to the surface
// area below the player's place in orbit, or, when the orbit lists no
// surface area or the planet is closed, makes the rider crash into the
// planet (1 health, warning "warning" / "planet_damage"). A player on foot
// whose flight equipment does not reach the orbit's height stays in orbit.

#include "mining/world/Connection.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"

namespace mining::world {

class FromOrbit : public Connection {
 public:
  RT_CLASS(FromOrbit)

  explicit FromOrbit(const rt::Ref<Orbit>& orbit);
  explicit FromOrbit(rt::EmptyTag) : Connection(rt::EmptyTag{}) {}

  rt::Ref<Orbit> orbit;

  void enter(const rt::Ref<rt::Object>& player, double x, double y) override;
  // True without flight equipment; else whether its flight height exceeds
  // the planet's height.
  bool canReachOrbit(const rt::Ref<rt::Object>& player);
  // The crash: `object` loses 1 health, the player is warned.
  static void onHitPlanet(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& object);
};

}  // namespace mining::world
