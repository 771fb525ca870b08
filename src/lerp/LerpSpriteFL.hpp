#pragma once
// The keyframe sprite stepped by the frame hub: while on the stage it is a
// hub listener (appended in init, after the virtual destroy ran; removed in
// destroy), and enter_frame(delta) steps it by frameSpeed * delta when
// frameSpeed is above 0. So it stops whenever the hub pauses the world;
// while it is paused (the running application's __isPaused() is true)
// canAdvanceModal answers true and a modal transition that shows the sprite
// steps it instead. World renderers (tile animations, players, enemies,
// areas) derive from it.
//
// A plain LerpSpriteFL (not a subclass) rests on the hub while it has no
// tracks: from its arrival or the step that ended its last animation until
// the next lerp, the hub passes it by (it stays registered, in its place).

#include "lerp/LerpSpriteBase.hpp"
#include "orvexfl/EnterFrameHandler.hpp"

namespace lerps {

class LerpSpriteFL : public LerpSpriteBase, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(LerpSpriteFL)

  LerpSpriteFL() = default;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void enter_frame(double delta) override;
  bool canAdvanceModal() override;

 protected:
  void tracksStarted() override;

 private:
  // Rests when it is a plain sprite without tracks.
  void restIfIdle();
};

}  // namespace lerps
