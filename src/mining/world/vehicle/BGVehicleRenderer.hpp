#pragma once
// A vehicle drawn as the backdrop of its own interior: the area renderer of
// an interior area makes one for the vehicle that owns the area (unless the
// definition says showInterior="false"). It plays the vehicle's background
// animation (`getBGAnim`) with the items of the vehicle's equipment slots
// drawn over it in their "idle" state, redraws them whenever a slot
// changes, and while it is on the stage it is the vehicle's `bg`: the
// vehicle resets its animation on every move, and the moves a remote driver
// reports glide the vehicle through `setPos` when the vehicle has no
// controller sprite here.
//
// Number rules: a frame rate that is no finite number or below 0 counts as
// 0 (the animation stands still); a glide length that is no finite number
// counts as none (the vehicle jumps).

#include <vector>

#include "runtime/Subscription.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace platform::display {
class Sprite;
}  // namespace platform::display
namespace mining::world {
class RideableInfo;
}  // namespace mining::world

namespace mining::world::vehicle {

class Vehicle;

class BGVehicleRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(BGVehicleRenderer)

  // The frame rate of a definition without an "fps" attribute.
  static constexpr double DEFAULT_FPS = 15;
  // A remote move longer than this (pixels) jumps instead of gliding.
  static constexpr double MAX_GLIDE = 96;

  BGVehicleRenderer(const rt::Ref<Vehicle>& vehicle, const rt::Ref<world::RideableInfo>& info);
  ~BGVehicleRenderer() override;

  // ==== fields, in declaration order (all reachable by name) ====
  rt::Ref<Vehicle> vehicle;
  // Container of the equipment sprites, at the middle of the vehicle's tile.
  rt::Ref<platform::display::Sprite> equipmentSprite;
  double fps = DEFAULT_FPS;

  // Follows the equipment slots and becomes the vehicle's `bg`.
  void init(const rt::Ref<rt::Event>& event) override;
  // Stops following, finishes a running glide at its target and unlinks
  // itself from the vehicle.
  void destroy(const rt::Ref<rt::Event>& event) override;
  // Redraws the equipment sprites ("updated" of any slot; null when called
  // directly).
  void changeEquipment(const rt::Ref<rt::Event>& event);
  // Brings the vehicle to (x, y), gliding over about `frames` frames; a
  // glide already running takes up only the latest position when it ends.
  void setPos(int32_t x, int32_t y, double frames);

 private:
  rt::Ref<rt::Function> changeFn_;
  std::vector<rt::Subscription> slotSubs_;
};

}  // namespace mining::world::vehicle
