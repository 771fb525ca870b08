#pragma once
// The up exit of orbit and station areas, shared by all of them: flying up
// past the top row opens the solar-system navigation window; picking a
// planet there checks the jump's cost (jumps between solar systems cost the
// recipe the player's ship names), then the jump animation carries the
// player into the middle of the chosen planet's orbit. Every step first runs
// the event script the data gives it: "toNav" (area left), "preJump" (the
// planet's system entry), "onJump" (the rider's definition, then the entry),
// "onLeave" (planet left), "onEnter" (planet reached). While a navigation
// window is on the window layer (3), no second one opens.

#include "mining/world/Connection.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/PlanetData.hpp"
#include "runtime/Function.hpp"

namespace mining::world {

class ToNav : public Connection {
 public:
  RT_CLASS(ToNav)

  ToNav() : Connection(0, 0, rt::String(), false) {}
  explicit ToNav(rt::EmptyTag) : Connection(rt::EmptyTag{}) {}

  // The shared instance (made by `get`, dropped by `reset`).
  static rt::Ref<ToNav> instance;
  static rt::Ref<ToNav> get();
  static void reset() { instance = nullptr; }

  // x and y are not used.
  void enter(const rt::Ref<rt::Object>& player, double x, double y) override;
  // Opens the navigation window when the player can jump and its planet
  // belongs to a solar system.
  void _nav(const rt::Ref<rt::Object>& player);
  // Runs the entry's "preJump", then the cost check; always false (the
  // window waits for the continuation).
  bool acceptPlanet(const rt::Ref<PlanetData>& entry, const rt::Ref<rt::Function>& continuation);
  void _acceptPlanet(const rt::Ref<PlanetData>& entry, const rt::Ref<rt::Function>& continuation);
  // Nothing for the current planet; else the "onJump" events, then doJump.
  void ftlJump(const rt::Ref<Planet>& planet, const rt::Ref<orvexfl::IXml>& source);
  // Nothing for a planet without an orbit; else "onLeave", the jump
  // animation, the teleport into the middle of its orbit, "onEnter".
  void doJump(const rt::Ref<Planet>& planet);
};

}  // namespace mining::world
