#pragma once
// The keyframe sprite stepped by the frame hub: while on the stage it is a
// hub listener (appended in init, after the virtual destroy ran; removed in
// destroy), and enter_frame(delta) steps it by frameSpeed * delta when
// frameSpeed is above 0. So it stops whenever the hub pauses the world;
// while it is paused (the running application's __isPaused() is true)
// canAdvanceModal answers true and a modal transition that shows the sprite
// steps it instead. World renderers (tile animations, players, enemies,
// areas) derive from it.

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
};

}  // namespace lerps
