#pragma once
// The jumping vehicle: a ground vehicle that leaps. It is in the air
// exactly when nothing at all is beneath it (water, ground or a background
// wall under any column of the hull carries it), and its flight ceiling is
// 10,000 rows whatever its definition says (the definition keeps that value).
//
// Its controller is a `JumpingRenderer` (jumps, falls, steering in the air).

#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::world::vehicle {

class Jumping : public Vehicle {
 public:
  static constexpr int32_t FLIGHT_HEIGHT = 10000;

  Jumping(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y);
  explicit Jumping(rt::EmptyTag) : Vehicle(rt::EmptyTag{}) {}

  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  // Whether every column the hull would cover at (x, y) is open beneath.
  bool isFlying(int32_t x, int32_t y) override;

  RT_CLASS(Jumping)
};

}  // namespace mining::world::vehicle
