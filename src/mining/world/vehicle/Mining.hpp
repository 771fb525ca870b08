#pragma once
// The mining vehicle: a plain vehicle whose rider may also operate the world
// objects and structures whose definitions say miningVehicle="true", and
// whose hint follows it as it moves, turns or takes a rider.

#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::world::vehicle {

class Mining : public Vehicle {
 public:
  Mining(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Mining(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}

  // A visible object other than the vehicle whose definition says
  // miningVehicle="true"; else the collect test of every vehicle.
  bool canInteract(const rt::Ref<rt::Object>& object, int32_t layer) override;
  // The structure's definition says miningVehicle="true".
  bool canInteractStructure(const rt::Ref<rt::Object>& s) override;
  // The local rider's hint is worked out again; with a remote rider or none
  // a hint left showing fades out.
  void updateTooltip();

  void onFlip() override;
  void onMount() override;
  void onPositionChanged() override;

  RT_CLASS(Mining)
};

}  // namespace mining::world::vehicle
