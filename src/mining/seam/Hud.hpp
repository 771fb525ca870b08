#pragma once
// The face of the in-game HUD that the game's lower folders (vehicles,
// renderers, the player) may touch without including the HUD's classes:
// build or rebuild it, take it down, refresh its hotkey bar, ask whose it is.
// The HUD base class of the user-interface layer implements it; the layer
// also registers how to make a vehicle's HUD and which HUD is current, when
// its `ui/WindowNames.cpp` is loaded (the engine library is linked whole). Making a
// HUD before then throws "No HUD maker"; the current HUD reads as null.

#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"

namespace mining::seam {

class Hud : public rt::Object {
 public:
  // Tears down the current HUD, makes this one current and builds it.
  virtual void init() = 0;
  // Stops listening, takes every display down and stops being current.
  virtual void destroy() = 0;
  // Redraws the hotkey bar from the owner's hotkeys.
  virtual void updateHotkeys() = 0;
  // The player the HUD belongs to (held weakly), or null.
  virtual rt::Ref<rt::Object> hudPlayer() = 0;

  struct Calls {
    rt::Ref<Hud> (*current)();
    rt::Ref<Hud> (*vehicleHud)(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);
  };
  static void install(const Calls& calls) noexcept { calls_ = calls; }

  // The HUD shown now, or null.
  static rt::Ref<Hud> current();
  // A new HUD for a player riding the vehicle (not yet built).
  static rt::Ref<Hud> makeVehicleHud(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle);

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
