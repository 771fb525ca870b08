#pragma once
// The tile animation of a spirit structure or item object: shown only while
// the local player sees hidden things (its `viewHidden`). While hidden its
// frames pause where they are; its keyframe tracks go on.

#include "mining/renderer/SpiritSight.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::renderer {

class SpiritRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(SpiritRenderer)

  SpiritRenderer(const rt::Ref<rt::Object>& tile, const rt::String& name, double speed, bool loop,
                 const rt::Ref<rt::Function>& onComplete, double anchorX = 0, double anchorY = 0);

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
