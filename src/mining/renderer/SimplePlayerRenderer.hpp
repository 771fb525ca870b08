#pragma once
// A full player sprite outside the world view (the rider of a vehicle): it
// follows the player's equipment and colours like the in-world sprite and
// can play a "movement" tile animation whose frame offsets move the whole
// sprite along a route, optionally with an appended layer that stays at the
// parent's origin. Its keyframe tracks keep moving while a window pauses
// the single-player world.

#include "mining/renderer/PlayerRendererBase.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"


namespace mining::renderer {

class SimplePlayerRenderer : public PlayerRendererBase {
 public:
  RT_CLASS(SimplePlayerRenderer)

  SimplePlayerRenderer() = default;
  SimplePlayerRenderer(const rt::Ref<Player>& player, double fps, bool playPaused);

  // The movement animation (its frames' offsets place the sprite), or null.
  rt::Ref<tiles::TileAnimation> movement;
  // The layer of the movement animation's appended part, or null.
  rt::Ref<tiles::render::TileAnimationRenderer> movementAppend;
  // Position in the movement animation, in frame units.
  double movement_frame = 0;
  // Time per frame unit of the movement animation (fps / 60).
  double movement_df = 0;
  // Keeps playing the frame animation while a window is open.
  bool playPaused = false;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;

  // Starts (a registered animation name) or stops (null) the movement.
  void setMovement(const rt::String& anim, double fps);
  // Stage "enterFrame": moves the keyframe tracks while a window pauses the
  // single-player world.
  void _handle_frame(const rt::Dynamic& event = rt::Dynamic());

 protected:
  rt::Ref<rt::Function> simpleFrameListener_;
};

}  // namespace mining::renderer
