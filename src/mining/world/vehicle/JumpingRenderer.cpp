#include "mining/world/vehicle/JumpingRenderer.hpp"

#include <cmath>

#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::world::vehicle {

JumpingRenderer::JumpingRenderer() = default;
JumpingRenderer::~JumpingRenderer() = default;

void JumpingRenderer::construct(const rt::Ref<Vehicle>& v) {
  jumpPad = 0;
  remaining = 0;
  VehicleRenderer::construct(v);
  const rt::String jump = attr("jump");
  jump_frames = jump.isNull() ? 0.0 : rt::parseFloat(jump.std());
  autoAlign = false;
  const rt::String factor = attr("jumpXSpeed");
  jumpXSpeed = factor.isNull() ? 1.0 : rt::parseFloat(factor.std());
}

bool JumpingRenderer::jumpHeld() {
  return held(rt::String("up")) || (!vehicle->canDismount() && held(rt::String("select")));
}

void JumpingRenderer::playJumpSound() {
  // The sound tables give the file and its volume; nothing plays without
  // the attribute, the tables or the entry.
  const rt::String id = attr("jump_sfx");
  if (!id.isNull()) renderer::SoundSink::playSound(id);
}

bool JumpingRenderer::handleControl(double delta) {
  rt::Ref<JumpingRenderer> hold(this);
  rt::Ref<Vehicle> v = vehicle;
  if (!v) return false;
  // 1. Time in the air.
  bool airborne = v->isFlying(v->xPos, v->yTile);
  if (airborne) {
    if (jumpPad > 0) {
      jumpPad -= delta;
      if (jumpPad < 0) remaining += jumpPad;  // the overshoot counts against the rise
    } else {
      remaining -= delta;
    }
  } else {
    jumpPad = JUMP_PAD;
    remaining = jump_frames;
  }
  // 2. A jump starts from the ground or within the grace time.
  if (jumpPad > 0 && jumpHeld()) {
    jumpPad = 0;
    remaining = jump_frames;
    const int32_t y0 = v->yTile;
    onMove(0, -1, delta, false);
    if (v->yTile != y0) {
      playJumpSound();
      return false;
    }
    // Blocked: the frame goes on as if no jump had started.
  }
  // 3. On the ground it drives as any vehicle.
  if (!airborne) return VehicleRenderer::handleControl(delta);
  // 4-5. Rising while held and time is left, else falling.
  if (remaining > 0 && jumpHeld()) {
    onMove(0, -1, delta, false);
  } else {
    remaining = 0;  // a released jump does not resume before landing
    onMove(0, 1, delta, false);
    if (!v->getArea() || !v->isFlying(v->xPos, v->yTile)) return false;
  }
  // 6. Steering in the air, after a turn.
  const bool left = held(rt::String("left")), right = held(rt::String("right"));
  if (left != right) {
    const double sx = get_scaleX(), sy = get_scaleY();
    if ((left && sx == -sy) || (right && sx == sy)) {
      set_scaleX(-sx);
      v->onFlip();
      turn_ct = TURN_FRAMES;
    }
    // A factor that is no positive number holds it still sideways.
    const double factor = std::isfinite(jumpXSpeed) && jumpXSpeed > 0 ? jumpXSpeed : 0.0;
    if (turn_ct <= 0 && factor > 0) onMove(left ? -1 : 1, 0, delta * factor, false);
  }
  // 7. Attacks in the air only for definitions that attack on the move.
  if (!attacking && attrIs("attack_move", "true")) {
    if (held(rt::String("attack")) && tryAttack(true)) return false;
    if (held(rt::String("defend"))) tryDefend();
  }
  return false;
}

}  // namespace mining::world::vehicle

RT_REGISTER(mining::world::vehicle::JumpingRenderer, "com.tamsinvoll.mining.world.vehicle.JumpingRenderer",
            mining::world::vehicle::VehicleRenderer)
void mining::world::vehicle::JumpingRenderer::__reflect(rt::ClassBuilder<JumpingRenderer>& b) {
  using C = JumpingRenderer;
  b.construct<rt::Ref<Vehicle>>()
      .field("remaining", &C::remaining)
      .field("jump_frames", &C::jump_frames)
      .field("jumpXSpeed", &C::jumpXSpeed)
      .field("jumpPad", &C::jumpPad)
      .method("handleControl", &C::handleControl);
}
