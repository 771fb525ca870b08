#pragma once
// The controller and sprite of a jumping vehicle. On the ground it drives as
// any vehicle; "up" (or "select" while the rider may not leave, since
// "select" is otherwise the dismount key) starts a jump: one step up at
// once, then rising for up to `jump_frames` time units while the key is
// held, then falling until something carries it. In the air "left" and
// "right" steer with the time step scaled by `jumpXSpeed` (a turn first
// holds it for five units), and it attacks and defends only when the
// definition says attack_move="true". Walking off a ledge leaves
// `jumpPad` (4 units) in which a jump may still start. Jumps, falls and air
// steering pay no fuel and show the idle animation; a jumper never slides
// around tile corners.
//
// A "jump" or "jumpXSpeed" that is no number is kept as NaN in the field: a
// NaN rise time never lifts the vehicle past the first step, and a steering
// factor that is not a positive number holds it still sideways in the air.

#include "mining/world/vehicle/VehicleRenderer.hpp"

namespace mining::world::vehicle {

class JumpingRenderer : public VehicleRenderer {
 public:
  RT_CLASS(JumpingRenderer)

  // The grace time after leaving the ground in which a jump still starts.
  static constexpr double JUMP_PAD = 4.0;

  JumpingRenderer();
  explicit JumpingRenderer(rt::EmptyTag) : JumpingRenderer() {}
  ~JumpingRenderer() override;
  void construct(const rt::Ref<Vehicle>& vehicle);

  // ==== fields, in declaration order (all reachable by name) ====
  // How long the current jump may still rise.
  double remaining = 0;
  // The rise time of a jump (the definition's "jump"; 0 when absent).
  double jump_frames = 0;
  // Factor of the time step of sideways moves in the air ("jumpXSpeed";
  // 1 when absent).
  double jumpXSpeed = 1;
  // Grace time after leaving the ground during which a jump may still start.
  double jumpPad = 0;

  bool handleControl(double delta) override;

 protected:
  // Up, or select while the rider may not leave.
  bool jumpHeld();
  void playJumpSound();
};

}  // namespace mining::world::vehicle
