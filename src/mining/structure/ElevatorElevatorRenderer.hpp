#pragma once
// The moving half of an elevator: the sprite an `Elevator` makes as its
// renderer. Children, bottom to top: the winch (the definition's tile with
// its idle animation), the chain (a 16384-pixel strip of the "chain"
// element's image ending at the car, clipped to the car's offset, so only
// the length let out shows) and the lift (the "lift" element's graphics,
// animated when it names an "animation"). Everything is placed relative to
// the sprite's top-left corner, which the structure renderer puts at the
// housing's top-left.
//
// `updateDy(delta)` places chain and lift for the elevator's `elevator_dy`
// and turns the winch by delta frames (forward going down, backward going
// up). The frame hub steps it (a LerpSpriteFL): a running call animation
// (a `MoveKeyframe` track) moves the car, then the sound countdown runs:
// a riding step sets `sfx_frames` to 10, and once it has run out with no
// call animation running the elevator's sound stops. The chain is drawn
// once; afterwards it is only moved and clipped.
//
// Positional sounds played at it are heard along the whole shaft: the
// vertical range is off (getSoundRange(1) is 0), the horizontal one kept.

#include "lerp/LerpSpriteFL.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "orvexfl/adv/sound/Soundable.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::structure {

class Elevator;

namespace _Elevator {

class ElevatorRenderer : public lerps::LerpSpriteFL, public orvexfl::adv::sound::Soundable {
 public:
  RT_CLASS(ElevatorRenderer)
  explicit ElevatorRenderer(const rt::Ref<Elevator>& elevator);
  ElevatorRenderer() = default;

  // The elevator it draws (held weakly: the elevator holds its renderer).
  rt::WeakRef<Elevator> elevator;
  rt::Ref<Elevator> get_elevator() const;
  rt::Ref<tiles::render::TileAnimationRenderer> winch;
  // Null without a "chain" element.
  rt::Ref<orvexfl::ScissorSprite> chain;
  // Null without a "lift" element.
  rt::Ref<platform::display::DisplayObject> lift;
  // The chain's "offsetY": where chain and lift hang below the sprite's top at offset 0.
  int32_t offsetY = 0;
  // Frames the sound goes on after the last riding step.
  double sfx_frames = 0;

  void updateDy(double delta);
  void advanceFrame(double delta) override;
  // 0 for the vertical axis (1), 1 for the horizontal one.
  double getSoundRange(int32_t axis) override;
};

}  // namespace _Elevator
}  // namespace mining::structure
