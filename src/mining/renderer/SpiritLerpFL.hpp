#pragma once
// A keyframe sprite of a spirit item object: shown only while the local
// player sees hidden things (its `viewHidden`). Its keyframe tracks run
// whether it is shown or not.

#include "lerp/LerpSpriteFL.hpp"
#include "mining/renderer/SpiritSight.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class SpiritLerpFL : public lerps::LerpSpriteFL {
 public:
  RT_CLASS(SpiritLerpFL)

  SpiritLerpFL() = default;

  bool set_visible(bool value) override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  // Shows the sprite exactly while the local player's `viewHidden` is true.
  void updateHidden(const rt::Dynamic& event = rt::Dynamic());

 private:
  SpiritSight sight_;
};

}  // namespace mining::renderer
