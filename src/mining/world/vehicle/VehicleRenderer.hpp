#pragma once
// The sprite of a vehicle in the world. Its horizontal scale is the
// vehicle's facing, which the rider publishes.
//
// Interim: no parts or animations are drawn; `playIdle` counts itself in
// `idlePlays`. The camera call and the facing setter are real.

#include <cstdint>

#include "lerp/LerpSpriteFL.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Blocker;
class Object;
}
namespace mining::world::vehicle {
class Vehicle;
}

namespace mining::world::vehicle {

class VehicleRenderer : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(VehicleRenderer)

  VehicleRenderer() = default;
  explicit VehicleRenderer(const rt::Ref<world::vehicle::Vehicle>& vehicle);

  // The vehicle drawn (weak: the vehicle holds its sprite).
  rt::WeakRef<world::vehicle::Vehicle> vehicle;
  rt::Ref<world::vehicle::Vehicle> get_vehicle() const;
  // How often `playIdle` ran.
  int32_t idlePlays = 0;
  // The camera's offsets for the mounted vehicle, in pixels: a pan to the
  // vehicle leads by camX (plus its look-ahead) the way it faces and lifts
  // the view by camY.
  int32_t camX = 0;
  int32_t camY = 0;

  // Keeps the camera on the mounted vehicle: when its rider is the local
  // player and a current area renderer exists, the camera centres on the
  // sprite (at once with `instant`).
  void updateScroll(bool instant = false);
  // Returns to the idle animation.
  void playIdle();
  // Sets the facing; the rider's published facing follows under the
  // rider's `mutex` with the riding bit set.
  double set_scaleX(double value) override;

  // ---- what the rider's looks ask of the vehicle sprite ----
  // The animation id shown (interim: kept, not drawn).
  rt::String anim_id;
  // Shows the animation `id`.
  void setAnimation(const rt::String& id);

  // ---- what the vehicle HUD asks of the attack engine ----
  // Frames left before attack number `index` of the vehicle can be used
  // again (0 when ready). Interim: the engine does not run attacks; the
  // timers are kept in `cooldowns` (attack index -> frames), set by whoever
  // starts one.
  double getCooldown(int32_t index);
  rt::Ref<rt::IntMap<double>> cooldowns;

  // ---- stretched-box search ----
  // The nearest blocker in obj's bounds stretched by dx pixels sideways (to
  // the left when dx < 1, else to the right) and by dy pixels vertically
  // (upwards when dy < 1, else downwards): a tile that checkTile(report, tx,
  // ty) reports, or an object for which checkObject(dx, dy, object, bounds)
  // answers true. Nearest means nearest along the stretch (the vertical one
  // when dy is not 0). The answer is the shared `Object.blocker_obj`; null
  // when nothing was found or obj is in no area.
  static rt::Ref<world::Blocker> _getClosest(const rt::Ref<world::Object>& obj, const rt::Dynamic& checkTile,
                                             int32_t dx, int32_t dy, const rt::Dynamic& checkObject);
};

}  // namespace mining::world::vehicle
