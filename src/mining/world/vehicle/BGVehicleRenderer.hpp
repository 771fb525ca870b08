#pragma once
// Interim: the sprite of a parked vehicle as seen from its interior (the
// exterior picture behind the cabin). It shows the vehicle's outside
// animation (`getBGAnim`) of its definition's tile at 15 frames a second,
// looping; the vehicle's equipment is not drawn yet.

#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {
class RideableInfo;
}  // namespace mining::world

namespace mining::world::vehicle {
class Vehicle;
}  // namespace mining::world::vehicle

namespace mining::world::vehicle {

class BGVehicleRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(BGVehicleRenderer)

  BGVehicleRenderer(const rt::Ref<world::vehicle::Vehicle>& vehicle, const rt::Ref<world::RideableInfo>& info);
  ~BGVehicleRenderer() override;

  rt::Ref<world::vehicle::Vehicle> vehicle;
  rt::Ref<world::RideableInfo> info;
};

}  // namespace mining::world::vehicle
