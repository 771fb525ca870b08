#pragma once
// The solar-system navigation window: it lists the planets of a solar
// system and lets the player pick one. Picking an entry asks the acceptance
// test (entry, continuation) when there is one; a true answer, or no test,
// selects at once, else the continuation selects later. Selecting closes the
// window with the selection (entry's planet, entry's view) as its close
// callback, in place of the one it had; closing otherwise takes the window
// off its parent and runs `onClose` once. `isOpen` tells whether a window
// is open now (one still on the screen).
//
// Interim: not drawn yet (the navigation screens come later); it answers
// pick and close.

#include "mining/world/PlanetData.hpp"
#include "mining/world/SolarSystem.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class SolarSystemNav : public platform::display::Sprite {
 public:
  RT_CLASS(SolarSystemNav)

  SolarSystemNav(const rt::Ref<rt::Object>& container, const rt::Ref<world::SolarSystem>& system,
                 const rt::Ref<rt::Function>& selectPlanet, const rt::Ref<rt::Function>& acceptPlanet);
  explicit SolarSystemNav(rt::EmptyTag) {}

  rt::Ref<rt::Object> container;
  rt::Ref<world::SolarSystem> system;
  rt::Ref<rt::Function> selectPlanet;
  rt::Ref<rt::Function> acceptPlanet;
  rt::Ref<rt::Function> onClose;

  // The player picks a planet entry.
  void pick(const rt::Ref<world::PlanetData>& entry);
  // Closes the window with the selection for the entry as its close
  // callback (the earlier one does not run).
  void select(const rt::Ref<world::PlanetData>& entry);
  // Takes the window off the screen, then runs onClose (taken and cleared
  // first, so it runs once).
  void close();

  // Whether a navigation window is open now.
  static bool isOpen();

 private:
  static rt::WeakRef<SolarSystemNav> open_;
};

}  // namespace mining::ui
